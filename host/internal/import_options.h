// How a file other than a native scene is imported: which animation, at
// which frame rate, within which bounds, and where its own images go.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace host
