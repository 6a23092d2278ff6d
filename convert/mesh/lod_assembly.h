// A read <levelofdetail> made into the mesh's levels, as OGRE's readLodInfo
// makes them: the strategy, manual levels naming other meshes, and
// generated levels with a reduced face list for each submesh.
#pragma once

#include "assembly_context.h"

namespace convert {

void AssembleLevelsOfDetail(const MeshAssembly& assembly, const Element& levels);

}  // namespace convert
