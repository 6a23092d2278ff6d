// Documents from files: the native scene format (.json) and every format
// that assimp imports.
#pragma once

#include <cstdint>
#include <string>

#include "scene_loader.h"

namespace host {

// A very large file takes assimp minutes; ten of them is generous.
constexpr double kDefaultImportSeconds = 600;
// Samples of an animation (frames x animated objects) imported at most
// unless the options say otherwise: a hundred bones for twenty minutes at
// 30 fps. Each costs the importer and the scene text some hundred bytes.
constexpr std::uint64_t kDefaultMaxSamples = 4000000;

struct ImportOptions {
    std::string take;  // animation to import; empty: the first
    int fps = 30;      // frame rate of the document and of sampled animation
    // Bounds of one import: the time assimp may take (0: none), the memory
    // of its process (0: DefaultImportMemoryBytes) and the animation's size.
    double timeLimitSeconds = kDefaultImportSeconds;
    std::uint64_t memoryLimitBytes = 0;
    std::uint64_t maxSamples = kDefaultMaxSamples;
    // An existing folder, owned by the caller, for the images the file holds
    // inside it; empty: the document keeps a folder of its own for them.
    std::string imageFolder;
};

// Loads `path` by its extension: `.json` natively, anything else through
// assimp in a child process (import_process.h). Null with the reason in
// `error` when it cannot.
// What an imported file held that the document cannot is written once to
// standard error.
DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error);
// The same, with that summary handed back in `notes` (empty: nothing left out).
DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error,
                         std::string* notes);

}  // namespace host
