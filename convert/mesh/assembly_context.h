// What the parts of a mesh's assembly share: the document being made into
// the mesh, and the vertex counts its references are checked against.
#pragma once

#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <cstddef>
#include <string>

#include "mesh_document.h"

namespace convert {

struct MeshAssembly {
    MeshDocument& document;
    Ogre::Mesh& mesh;

    // The submesh numbered by `index` (an attribute of `element`), refusing
    // numbers beyond the submeshes.
    Ogre::SubMesh& SubmeshAt(const Element& element, Name index) const;
    // The vertices a submesh's indices and weights refer to; refuses a
    // submesh that has none.
    const Ogre::VertexData& VerticesOf(const Ogre::SubMesh& submesh, const Element& where) const;
    // The shared vertices; refuses when there are none.
    const Ogre::VertexData& SharedVertices(const Element& where, const std::string& what) const;
    void Warn(const std::string& text, const Element& where) const;
};

// Refuses when an index of `indices` is not below `vertexCount`.
void CheckIndices(const std::uint32_t* indices, std::size_t count, std::size_t vertexCount, const Element& where,
                  const std::string& what);

}  // namespace convert
