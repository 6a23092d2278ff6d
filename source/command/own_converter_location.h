// Where umbrix-convert is, for the meshes OgreMeshUpgrader cannot read:
// beside the host program (installed with it), else on the search path.
#pragma once

#include "c4d.h"

// The umbrix-convert to run; false when it is found in neither place.
bool FindUmbrixConvert(Filename* found);
