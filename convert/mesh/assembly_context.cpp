// The checks every part of the assembly makes the same way.
#include "assembly_context.h"

#include <algorithm>

#include "attribute_values.h"

namespace convert {

// Turns references in the document into submeshes and vertex data that are known to exist, or
// throws a ReadError at the offset of the element concerned. VerticesOf resolves a submesh to its
// own vertices or, through SharedVertices, to the mesh's. CheckIndices then holds a list of
// indices against a vertex count. Warn is the one that does not stop the conversion: it adds to
// the document's warnings.
Ogre::SubMesh& MeshAssembly::SubmeshAt(const Element& element, Name index) const
{
    std::int32_t number = RequiredInt(element, index);
    // Numbers count from 0: in a mesh of 2 submeshes 0 and 1 pass, 2 is refused.
    if (number < 0 || static_cast<std::size_t>(number) >= mesh.getNumSubMeshes())
        throw ReadError(Described(element) + " " + NameSpelling(index) + "=\"" + std::to_string(number) +
                            "\": the mesh has " + std::to_string(mesh.getNumSubMeshes()) + " submeshes",
                        element.Offset());
    return *mesh.getSubMesh(static_cast<unsigned short>(number));
}

const Ogre::VertexData& MeshAssembly::VerticesOf(const Ogre::SubMesh& submesh, const Element& where) const
{
    if (submesh.useSharedVertices)
        return SharedVertices(where, "a submesh with usesharedvertices=\"true\"");
    if (submesh.vertexData == nullptr)
        throw ReadError("a submesh without <geometry> and without usesharedvertices=\"true\" has no vertices",
                        where.Offset());
    return *submesh.vertexData;
}

const Ogre::VertexData& MeshAssembly::SharedVertices(const Element& where, const std::string& what) const
{
    if (mesh.sharedVertexData == nullptr)
        throw ReadError(what + " refers to shared vertices, but the mesh has no <sharedgeometry> with vertices",
                        where.Offset());
    return *mesh.sharedVertexData;
}

void MeshAssembly::Warn(const std::string& text, const Element& where) const
{
    // An empty element has no offset to give, so the warning is marked as belonging nowhere.
    document.warnings.push_back({text, where ? where.Offset() : kNowhere});
}

void CheckIndices(const std::uint32_t* indices, std::size_t count, std::size_t vertexCount, const Element& where,
                  const std::string& what)
{
    // Finds the first index out of range, which the message names: with 3 vertices, 0 1 3 5 is
    // refused for 3. An empty list passes.
    const std::uint32_t* beyond =
        std::find_if(indices, indices + count, [&](std::uint32_t index) { return index >= vertexCount; });
    if (beyond != indices + count)
        throw ReadError(what + " refers to vertex " + std::to_string(*beyond) + ", beyond its " +
                            std::to_string(vertexCount) + " vertices",
                        where.Offset());
}

}  // namespace convert
