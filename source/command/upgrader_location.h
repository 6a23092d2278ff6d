// Where OgreMeshUpgrader is: beside the located converter (OGRE installs
// its tools together), else on the search path, else where "Locate mesh
// upgrader..." put it.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

// The upgrader to run; false when it is found nowhere, with `found` set to
// where it would stand beside the converter (said in a message).
bool FindUpgrader(const ExportParameters& options, Filename* found);
