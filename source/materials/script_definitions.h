// The materials that an OGRE material script defines, read as OGRE's script
// reader reads its words: comments, quoted words and braces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The names after each top-level "material" (not "abstract material"), in
// the order of the script, as OGRE names those materials.
std::vector<std::string> DefinedMaterials(const char* text, std::size_t size);
