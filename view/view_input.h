// What umbrix-view is given, told apart before any work: a binary OGRE
// mesh, or something it does not take (nothing at that path, a folder, an
// OGRE XML file), which it names with what it takes instead.
#pragma once

#include <string>

namespace view {

enum class InputKind { kMesh };

// The kind of the input at `path`; false with `error` set (naming the
// path) when umbrix-view takes none.
bool ClassifyInput(const std::string& path, InputKind* kind, std::string* error);

}  // namespace view
