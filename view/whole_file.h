// Writing a file whole or not at all: into a temporary file beside it,
// renamed over it once every byte is written.
#pragma once

#include <string>

namespace view {

// False with `error` set (naming `path`) when it cannot be written; the
// temporary file is gone then, and an earlier file at `path` unchanged.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace view
