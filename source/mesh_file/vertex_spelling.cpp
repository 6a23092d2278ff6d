// The spelling of the normals, colours and texture coordinates in OGRE's
// XML mesh; the poses' streams have none here.
#include "vertex_spelling.h"

namespace {

// The buffer of the positions always says whether it holds normals,
// another buffer only when it does.
void DeclareNormals(XmlOutputFile& out, LONG sets, LONG, bool positions)
{
    const MeshXmlText& text = MeshText();
    if (positions || sets > 0)
        out.Write(text.normalsDeclaration, sets > 0 ? text.flagTrue : text.flagFalse);
}

// colours_diffuse="true": OGRE's vertices have one diffuse colour.
void DeclareColours(XmlOutputFile& out, LONG sets, LONG, bool)
{
    if (sets > 0)
        out.Write(MeshText().coloursDeclaration);
}

// texture_coords="N" and the dimensions of each set, numbered in the buffer.
void DeclareTexcoords(XmlOutputFile& out, LONG sets, LONG components, bool)
{
    if (sets == 0)
        return;
    const MeshXmlText& text = MeshText();
    out.Write(text.texcoordsDeclaration, sets);
    for (LONG i = 0; i < sets; ++i)
        out.Write(text.texcoordDimensions, i, text.valueOpen, components);
    out.Write(text.quote);
}

const AttributeSpelling* Spellings()
{
    const MeshXmlText& text = MeshText();
    static const AttributeSpelling spellings[kVertexAttributeCount] = {
        {VertexAttribute::normal, &text.normalOpen, {&text.attributeY, &text.attributeZ, nullptr}, DeclareNormals},
        // value="r g b a", the reals apart by blanks.
        {VertexAttribute::colour, &text.colourOpen, {&text.valueSpace, &text.valueSpace, &text.valueSpace},
         DeclareColours},
        {VertexAttribute::texcoord, &text.texcoordOpen, {&text.attributeV, nullptr, nullptr}, DeclareTexcoords},
        // The poses' streams are written apart (mesh_file/pose_writer.h), in no buffer.
        {VertexAttribute::poseOffset, nullptr, {nullptr, nullptr, nullptr}, nullptr},
        {VertexAttribute::poseNormal, nullptr, {nullptr, nullptr, nullptr}, nullptr},
    };
    return spellings;
}

}  // namespace

const AttributeSpelling& SpellingOf(VertexAttribute attribute)
{
    return Spellings()[static_cast<LONG>(attribute)];
}
