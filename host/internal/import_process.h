// Imports in a child process: assimp reads the file there, under limits of
// time, memory and stack, and the child hands the document back as native
// scene text, which the host reads by the same rules as any scene file. A
// crash, a hang or an exhaustion inside assimp ends only the child.
#pragma once

#include <cstdint>
#include <string>

#include "import_options.h"
#include "scene_loader.h"

namespace host {

// The child's stack: deep enough for any node tree the scene reader
// accepts, small enough that a runaway recursion ends soon.
constexpr std::uint64_t kImportStackBytes = std::uint64_t{64} << 20;

// The child's address space when the options give none: half the machine's
// memory. Not applied in builds with AddressSanitizer, which reserves far
// more address space than it uses.
std::uint64_t DefaultImportMemoryBytes();

// Imports `path` through assimp in a child process. Null with the reason
// in `error` when the file cannot be read; a crash, a hang beyond the time
// limit or the memory limit is "assimp could not read FILE: ...". What the
// document cannot hold is summed up in `notes`, as ImportWithAssimp does.
DocumentPtr ImportInChildProcess(const std::string& path, const ImportOptions& options, std::string* error,
                                 std::string* notes);

}  // namespace host
