// What umbrix-view is given, told apart before any work: a binary OGRE
// mesh, an OGRE scene file (DotScene, NAME.scene), or something it does not
// take (nothing at that path, a folder, an OGRE XML file), which it names
// with what it takes instead.
#pragma once

#include <string>

namespace view {

enum class InputKind { kMesh, kScene };

// A scene file goes by its name's ending, ".scene".
bool IsSceneFile(const std::string& path);

// The kind of the input at `path`; false with `error` set (naming the
// path) when umbrix-view takes none.
bool ClassifyInput(const std::string& path, InputKind* kind, std::string* error);

}  // namespace view
