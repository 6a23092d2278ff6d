// A read <sharedgeometry> or <geometry> made into OGRE's vertex data, its
// bounds merged into the mesh's, as OGRE's readGeometry does.
#pragma once

#include <OgreVertexIndexData.h>

#include "assembly_context.h"

namespace convert {

void AssembleGeometry(const MeshAssembly& assembly, const Element& geometry, Ogre::VertexData& vertexData);

}  // namespace convert
