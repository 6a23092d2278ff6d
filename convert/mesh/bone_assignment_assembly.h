// A read <boneassignments> added to the mesh (shared vertices) or to a
// submesh, in the order OGRE's multimap keeps them: by vertex, and in
// document order within a vertex.
#pragma once

#include "assembly_context.h"

namespace convert {

// Refuses assignments to vertices beyond `vertexCount`.
void AssembleBoneAssignments(const MeshAssembly& assembly, const Element& assignments, std::size_t vertexCount,
                             Ogre::Mesh* mesh, Ogre::SubMesh* submesh);

}  // namespace convert
