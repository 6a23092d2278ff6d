// The binary file a conversion writes, whole or not at all: OGRE's
// serializer writes into a hidden temporary file beside the target, which
// replaces the target only when every byte was written.
#pragma once

#include <OgreDataStream.h>

#include <functional>
#include <string>

namespace convert {

// Calls `serialize` with a stream into a temporary file beside `path`,
// then renames it to `path`. False with the reason; nothing is left
// behind then (and an earlier file at `path` is as it was).
bool WriteBinaryFile(const std::string& path, const std::function<void(const Ogre::DataStreamPtr&)>& serialize,
                     std::string* error);

}  // namespace convert
