// The first animation of an OGRE XML skeleton or mesh (a pose animation),
// as the export wrote it: in the document's order of its takes, which the
// binary file does not keep (OGRE holds a skeleton's or a mesh's
// animations by name, and writes them in that order).
#pragma once

#include <string>

namespace app {

// The name of the file's first animation; "" when it has none or cannot be
// read.
std::string FirstAnimation(const std::string& xmlFile);

}  // namespace app
