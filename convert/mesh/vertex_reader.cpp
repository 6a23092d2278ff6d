// A vertex's values in the element types OGRE's readGeometry writes:
// floats, shorts and bytes scaled from 0..1, and packed colours.
#include "vertex_reader.h"

#include <OgreColourValue.h>
#include <OgreStringConverter.h>

#include <cstring>

#include "attribute_values.h"

namespace convert {
namespace {

// Fills a vertex buffer one vertex at a time. Begin appends room for a vertex, Child finds the
// layout element that a child belongs to and has Write convert it into its slot, and End refuses
// the vertex if an element was left unwritten. They must be called in that order for each vertex,
// because Slot addresses the last vertex in the buffer and the written bits and texcoord count are
// reset in Begin. Values are converted by the element's type, and positions also widen the bounds.
Name ChildNameOf(Ogre::VertexElementSemantic semantic)
{
    switch (semantic) {
    case Ogre::VES_POSITION: return Name::position;
    case Ogre::VES_NORMAL: return Name::normal;
    case Ogre::VES_TANGENT: return Name::tangent;
    case Ogre::VES_BINORMAL: return Name::binormal;
    case Ogre::VES_DIFFUSE: return Name::colour_diffuse;
    case Ogre::VES_SPECULAR: return Name::colour_specular;
    // Child deals with texcoord elements before it asks for a name, so this result serves the
    // message in End.
    default: return Name::texcoord;
    }
}

// Copies bytes rather than storing through a float pointer, because a slot need not be aligned:
// after a short1 set the next offset is 2 bytes further on.
void PutFloats(unsigned char* slot, const float* values, std::size_t count)
{
    std::memcpy(slot, values, count * sizeof(float));
}

Ogre::ColourValue ColourOf(const ElementView& element, Name name)
{
    const Attribute& attribute = RequiredAttribute(element, name);
    Ogre::ColourValue colour;
    if (!Ogre::StringConverter::parse(Ogre::String(element.Text(attribute)), colour))
        throw ReadError(Described(element) + " " + NameSpelling(name) + "=\"" + element.Text(attribute) +
                            "\" is not a colour (\"r g b\" or \"r g b a\")",
                        element.Offset());
    return colour;
}

// OGRE converts 0..1 to a short or byte with a cast, which only values
// that fit make well defined; others are refused.
template <class T>
T Scaled(const ElementView& texcoord, Name name, float scale, float bias)
{
    float value = bias + scale * RequiredReal(texcoord, name);
    // Written as a negation so that NaN, which fails every comparison, is refused too. For bytes
    // the limit is 256: 1 gives 255.5 and is cut to 255, while 1.01 gives 258.05 and is refused.
    if (!(value >= 0 && value < scale + 1))
        throw ReadError(Described(texcoord) + " " + NameSpelling(name) + " lies outside 0 to 1", texcoord.Offset());
    return static_cast<T>(value);
}

// The attributes a texcoord of `type` must have, u first.
int TextureCoordinateCount(Ogre::VertexElementType type)
{
    switch (type) {
    case Ogre::VET_FLOAT1: case Ogre::VET_SHORT1: return 1;
    case Ogre::VET_FLOAT2: case Ogre::VET_SHORT2: return 2;
    case Ogre::VET_FLOAT3: case Ogre::VET_SHORT3: return 3;
    case Ogre::VET_FLOAT4: case Ogre::VET_SHORT4: case Ogre::VET_UBYTE4: return 4;
    default: return 1;  // colours: all four in u
    }
}

constexpr Name kTextureCoordinateNames[] = {Name::u, Name::v, Name::w, Name::x};
constexpr const char* kTextureCoordinateLetters[] = {"u", "v", "w", "x"};

void WriteTextureCoordinates(const ElementView& texcoord, Ogre::VertexElementType type, unsigned char* slot)
{
    const int count = TextureCoordinateCount(type);
    // All the attributes are looked for before any is read, so the error names the first missing
    // one in the order u, v, w, x.
    for (int i = 0; i < count; ++i)
        if (texcoord.Find(kTextureCoordinateNames[i]) == nullptr)
            throw ReadError(std::string("Texcoord '") + kTextureCoordinateLetters[i] + "' attribute not found.",
                            texcoord.Offset());
    switch (type) {
    case Ogre::VET_FLOAT1: case Ogre::VET_FLOAT2: case Ogre::VET_FLOAT3: case Ogre::VET_FLOAT4: {
        float values[4];
        for (int i = 0; i < count; ++i)
            values[i] = RequiredReal(texcoord, kTextureCoordinateNames[i]);
        PutFloats(slot, values, static_cast<std::size_t>(count));
        break;
    }
    case Ogre::VET_SHORT1: case Ogre::VET_SHORT2: case Ogre::VET_SHORT3: case Ogre::VET_SHORT4: {
        std::uint16_t values[4];
        // No bias, so the cast cuts the fraction off: 0.5 gives 32767.5, stored as 32767.
        for (int i = 0; i < count; ++i)
            values[i] = Scaled<std::uint16_t>(texcoord, kTextureCoordinateNames[i], 65535.0f, 0);
        std::memcpy(slot, values, static_cast<std::size_t>(count) * sizeof(std::uint16_t));
        break;
    }
    case Ogre::VET_UBYTE4: {
        std::uint8_t values[4];
        // The bias of a half makes the cast round to nearest: 0.5 gives 127.5 + 0.5, stored as
        // 128.
        for (int i = 0; i < count; ++i)
            values[i] = Scaled<std::uint8_t>(texcoord, kTextureCoordinateNames[i], 255.0f, 0.5f);
        std::memcpy(slot, values, sizeof values);
        break;
    }
    default: {
        // Only the colour types get here. Their u holds a whole colour as text, which is packed in
        // the byte order that the type asks for.
        std::uint32_t packed = Ogre::VertexElement::convertColourValue(ColourOf(texcoord, Name::u), type);
        std::memcpy(slot, &packed, sizeof packed);
        break;
    }
    }
}

}  // namespace

// Keeps pointers to the buffer and the bounds, so both must stay in place until End.
void VertexReader::Begin(VertexBufferData& buffer, GeometryBounds& bounds, std::uint64_t offset)
{
    buffer_ = &buffer;
    bounds_ = &bounds;
    offset_ = offset;
    written_ = 0;
    textureCoordinates_ = 0;
    // The new bytes are zero until Write fills them.
    buffer.bytes.resize(buffer.bytes.size() + buffer.layout.vertexSize);
    ++buffer.count;
}

// Counts back from the end of the bytes, so it finds the vertex Begin added last. With 32-byte
// vertices and three of them, the third starts at 96 - 32 = 64 and its normal at offset 12 is at
// 76. The address is worked out each time because growing the vector can move its bytes.
unsigned char* VertexReader::Slot(std::size_t element)
{
    return buffer_->bytes.data() + buffer_->bytes.size() - buffer_->layout.vertexSize +
           buffer_->layout.elements[element].offset;
}

void VertexReader::Child(const ElementView& child)
{
    const std::vector<VertexElementSpec>& elements = buffer_->layout.elements;
    if (child.name() == Name::texcoord) {
        // The n-th texcoord child is the n-th set of texture coordinates.
        std::size_t seen = 0;
        for (std::size_t e = 0; e < elements.size(); ++e) {
            if (elements[e].semantic != Ogre::VES_TEXTURE_COORDINATES)
                continue;
            if (seen++ == textureCoordinates_) {
                Write(child, e);
                break;
            }
        }
        // Counted even when no set matched, so texcoords beyond the declared sets are passed over
        // without an error.
        ++textureCoordinates_;
        return;
    }
    for (std::size_t e = 0; e < elements.size(); ++e) {
        // The bit test makes the first child of a kind win: a second <normal> finds its element
        // taken and is ignored, as is a child the layout does not declare.
        if (ChildNameOf(elements[e].semantic) == child.name() && !(written_ & (1u << e))) {
            Write(child, e);
            return;
        }
    }
}

void VertexReader::Write(const ElementView& child, std::size_t element)
{
    const VertexElementSpec& spec = buffer_->layout.elements[element];
    unsigned char* slot = Slot(element);
    // The mask has 32 bits, so a layout must stay within 32 elements. It can hold six besides the
    // texture coordinate sets, whose number the layout code limits.
    written_ |= 1u << element;
    switch (spec.semantic) {
    case Ogre::VES_POSITION: {
        const Ogre::Vector3 position = RequiredVector(child);
        PutFloats(slot, position.ptr(), 3);
        bounds_->Add(position);
        break;
    }
    case Ogre::VES_NORMAL: case Ogre::VES_BINORMAL: case Ogre::VES_TANGENT: {
        float values[4] = {RequiredReal(child, Name::x), RequiredReal(child, Name::y), RequiredReal(child, Name::z), 0};
        bool fourth = spec.type == Ogre::VET_FLOAT4;
        // A tangent declared with four dimensions must also carry w; no default is assumed for it.
        if (fourth)
            values[3] = RequiredReal(child, Name::w);
        PutFloats(slot, values, fourth ? 4 : 3);
        break;
    }
    case Ogre::VES_DIFFUSE: case Ogre::VES_SPECULAR: {
        std::uint32_t packed = Ogre::VertexElement::convertColourValue(ColourOf(child, Name::value), spec.type);
        std::memcpy(slot, &packed, sizeof packed);
        break;
    }
    default:
        WriteTextureCoordinates(child, spec.type, slot);
        break;
    }
}

// Goes through the layout in order, so the first element without a bit is the one reported, at the
// offset given to Begin. A vertex with too few texcoords is caught here as well.
void VertexReader::End()
{
    const std::vector<VertexElementSpec>& elements = buffer_->layout.elements;
    for (std::size_t e = 0; e < elements.size(); ++e)
        if (!(written_ & (1u << e)))
            throw ReadError(std::string("Missing <") + NameSpelling(ChildNameOf(elements[e].semantic)) + "> element.",
                            offset_);
}

}  // namespace convert
