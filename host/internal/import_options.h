// How a file other than a native scene is imported: which animation, at
// which frame rate, within which bounds, and where its own images go.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "document_bounds.h"

namespace host {

// The time an import may take unless the options say otherwise: a small
// file gets kImportBaseSeconds, and kImportSecondsPerMiB more for each MiB
// of it and of the files it names (a glTF's buffers and images, an OBJ's
// material libraries), up to kDefaultImportSeconds, as a very large file
// takes assimp minutes. A reader caught in a loop over a small, broken file
// is stopped soon.
constexpr double kImportBaseSeconds = 30;
constexpr double kImportSecondsPerMiB = 10;
constexpr double kDefaultImportSeconds = 600;

struct ImportOptions {
    std::string take;  // animation to import; empty: the first
    int fps = 30;      // frame rate of the document and of sampled animation
    // Bounds of one import: the time assimp may take (0: none; none given:
    // ImportSecondsFor the file), the memory of its process (0:
    // DefaultImportMemoryBytes) and the animation's size.
    std::optional<double> timeLimitSeconds;
    std::uint64_t memoryLimitBytes = 0;
    std::uint64_t maxSamples = kDefaultMaxSamples;
    // An existing folder, owned by the caller, for the images the file holds
    // inside it; empty: the document keeps a folder of its own for them.
    std::string imageFolder;
    // Called now and then while the import runs, with the seconds so far
    // and the limit, and once with `done` at its end.
    std::function<void(double seconds, double limit, bool done)> progress;
};

// The default time limit of importing `path`: by its size and the sizes of
// the files it names, as above, in whole seconds.
double ImportSecondsFor(const std::string& path);

}  // namespace host
