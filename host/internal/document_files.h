// Documents from files: the native scene format (.json) and every format
// that assimp imports.
#pragma once

#include <string>

#include "import_options.h"
#include "scene_loader.h"

namespace host {

// Loads `path` by its extension: `.json` natively, anything else through
// assimp in a child process (import_process.h). Null with the reason in
// `error` when it cannot, or when the document would break its bounds
// (document_bounds.h: a native one is checked once loaded, an import's
// frame rate before it starts and its samples by the importer).
// What an imported file held that the document cannot is written once to
// standard error.
DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error);
// The same, with that summary handed back in `notes` (empty: nothing left out).
DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error,
                         std::string* notes);

}  // namespace host
