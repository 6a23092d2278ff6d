// OGRE's readGeometry adds the elements of a buffer in a fixed order, each
// after the last; texture coordinates take their type from
// texture_coord_dimensions_N, float2 where it is missing or unknown.
#include "vertex_buffer_layout.h"

#include <OgreConfig.h>

#include <cstring>

#include "attribute_values.h"

namespace convert {
namespace {

// Works out which elements a vertex buffer holds, with the type and byte offset of each, from the
// attributes of its element. The flags are tested in a fixed order and each one set appends an
// element, so that order decides every offset. Texture coordinates come last, one element for each
// set, their types looked up by spelling. Both LayoutOf overloads share one template, so an
// ElementView and an Element with the same attributes get the same layout.
struct DimensionsSpelling {
    const char* text;
    Ogre::VertexElementType type;
};

constexpr DimensionsSpelling kDimensions[] = {
    {"1", Ogre::VET_FLOAT1},       {"2", Ogre::VET_FLOAT2},       {"3", Ogre::VET_FLOAT3},
    {"4", Ogre::VET_FLOAT4},       {"float1", Ogre::VET_FLOAT1},  {"float2", Ogre::VET_FLOAT2},
    {"float3", Ogre::VET_FLOAT3},  {"float4", Ogre::VET_FLOAT4},  {"short1", Ogre::VET_SHORT1},
    {"short2", Ogre::VET_SHORT2},  {"short3", Ogre::VET_SHORT3},  {"short4", Ogre::VET_SHORT4},
    {"ubyte4", Ogre::VET_UBYTE4},  {"colour", Ogre::VET_COLOUR},  {"colour_argb", Ogre::VET_COLOUR_ARGB},
    {"colour_abgr", Ogre::VET_COLOUR_ABGR},
};

// A missing attribute gives float2 silently; only a spelling that is not in the table is worth a
// warning. Callers that do not want it pass null for `warnings`.
template <class E>
Ogre::VertexElementType TextureCoordinateType(const E& vertexBuffer, int set, Warnings* warnings)
{
    const char* text = OptionalText(vertexBuffer, TextureCoordDimensionsName(set));
    if (text == nullptr)
        return Ogre::VET_FLOAT2;
    for (const DimensionsSpelling& spelling : kDimensions)
        if (std::strcmp(text, spelling.text) == 0)
            return spelling.type;
    if (warnings != nullptr)
        warnings->push_back({std::string("did not recognise texture_coord_dimensions value of \"") + text +
                                 "\"; falling back to the default of float2",
                             vertexBuffer.Offset()});
    return Ogre::VET_FLOAT2;
}

template <class E>
int TextureCoordinateSets(const E& vertexBuffer)
{
    std::int32_t sets = LenientInt(vertexBuffer, Name::texture_coords);
    // Checked before any set is added, since the count drives the loop in Layout. The upper limit
    // itself is allowed.
    if (sets < 0 || sets > OGRE_MAX_TEXTURE_COORD_SETS)
        throw ReadError(Described(vertexBuffer) + " texture_coords=\"" + std::to_string(sets) +
                            "\": OGRE takes 0 to " + std::to_string(OGRE_MAX_TEXTURE_COORD_SETS) + " sets",
                        vertexBuffer.Offset());
    return sets;
}

template <class E>
VertexBufferLayout Layout(const E& vertexBuffer, Ogre::VertexElementType colourType, Warnings* warnings)
{
    VertexBufferLayout layout;
    // The offset is the vertex size so far, so the element must be added before the size grows.
    // Position, normal and two float2 sets get offsets 0, 12, 24 and 32, and the vertex ends up 40
    // bytes long.
    auto add = [&](Ogre::VertexElementSemantic semantic, Ogre::VertexElementType type) {
        layout.elements.push_back({semantic, type, layout.vertexSize});
        layout.vertexSize += Ogre::VertexElement::getTypeSize(type);
    };
    if (Flag(vertexBuffer, Name::positions))
        add(Ogre::VES_POSITION, Ogre::VET_FLOAT3);
    if (Flag(vertexBuffer, Name::normals))
        add(Ogre::VES_NORMAL, Ogre::VET_FLOAT3);
    if (Flag(vertexBuffer, Name::tangents)) {
        const Attribute* dimensions = vertexBuffer.Find(Name::tangent_dimensions);
        // Starts at 0, so a missing tangent_dimensions gives three floats, as does any number but
        // 4.
        std::uint32_t count = 0;
        if (dimensions != nullptr)
            ReadUnsigned(vertexBuffer.Text(*dimensions), dimensions->number, &count);
        add(Ogre::VES_TANGENT, count == 4 ? Ogre::VET_FLOAT4 : Ogre::VET_FLOAT3);
    }
    if (Flag(vertexBuffer, Name::binormals))
        add(Ogre::VES_BINORMAL, Ogre::VET_FLOAT3);
    // Both colours take the caller's type, as the document does not state how they are packed.
    if (Flag(vertexBuffer, Name::colours_diffuse))
        add(Ogre::VES_DIFFUSE, colourType);
    if (Flag(vertexBuffer, Name::colours_specular))
        add(Ogre::VES_SPECULAR, colourType);
    layout.textureCoordinateSets = TextureCoordinateSets(vertexBuffer);
    for (int set = 0; set < layout.textureCoordinateSets; ++set)
        add(Ogre::VES_TEXTURE_COORDINATES, TextureCoordinateType(vertexBuffer, set, warnings));
    return layout;
}

}  // namespace

VertexBufferLayout LayoutOf(const ElementView& vertexBuffer, Ogre::VertexElementType colourType, Warnings* warnings)
{
    return Layout(vertexBuffer, colourType, warnings);
}

VertexBufferLayout LayoutOf(const Element& vertexBuffer, Ogre::VertexElementType colourType, Warnings* warnings)
{
    return Layout(vertexBuffer, colourType, warnings);
}

}  // namespace convert
