// Documents from files: the native scene format (.json) and every format
// that assimp imports.
#pragma once

#include <string>

#include "scene_loader.h"

namespace host {

struct ImportOptions {
    std::string take;  // animation to import; empty: the first
    int fps = 30;      // frame rate of the document and of sampled animation
};

// Loads `path` by its extension: `.json` natively, anything else through
// assimp. Null with the reason in `error` when it cannot.
DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error);

}  // namespace host
