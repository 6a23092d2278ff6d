// Documents from every 3D format that assimp reads: nodes, meshes,
// materials, skins and animations (one take each), mapped onto the host's
// objects, tags and takes (docs/import-mapping.md).
#pragma once

#include <string>

#include "import_options.h"
#include "scene_loader.h"

namespace host {

// Null with assimp's reason in `error` when the file cannot be read. What the
// file holds and the document cannot (further animations, a second UV set,
// ...) is summed up in one line in `notes`, empty when nothing was left out.
DocumentPtr ImportWithAssimp(const std::string& path, const ImportOptions& options, std::string* error,
                             std::string* notes);

}  // namespace host
