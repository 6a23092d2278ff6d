// A read mesh document made into an OGRE Mesh as OGRE's XMLMeshSerializer
// makes it, call for call and in its order: shared geometry, submeshes,
// skeleton link, bone assignments, levels of detail, submesh names,
// extremes, poses, animations. What OGRE would store broken (indices
// beyond the vertices, a submesh without vertices) is refused here.
#pragma once

#include <OgreMesh.h>

#include "mesh_document.h"

namespace convert {

// Frees each bulk store once it is in the mesh. Throws ReadError, and
// whatever OGRE throws (Ogre::Exception).
void AssembleMesh(MeshDocument& document, Ogre::Mesh& mesh);

}  // namespace convert
