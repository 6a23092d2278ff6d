// A read <poses> and <animations> made into the mesh's poses and its
// vertex animations (morph and pose tracks), as OGRE's readPoses and
// readAnimations make them.
#pragma once

#include "assembly_context.h"

namespace convert {

void AssemblePoses(const MeshAssembly& assembly, const Element& poses);
void AssembleAnimations(const MeshAssembly& assembly, const Element& animations);

}  // namespace convert
