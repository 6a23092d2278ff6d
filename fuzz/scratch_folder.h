// A scratch folder of the fuzz target's own, made at first use and removed
// when the process exits.
#pragma once

#include <string>

namespace fuzzing {

// The folder /tmp/umbrix-fuzz-NAME-XXXXXX; the same one on every call.
const std::string& ScratchFolder(const char* name);

}  // namespace fuzzing
