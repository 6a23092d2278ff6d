// Files the host keeps for itself during a run (the transcript): no write
// of the host's files replaces them.
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

// Reserves the file open as `fd`, named as `role` ("the transcript of this
// run") when a write is refused.
void ReserveFile(int fd, const std::string& role);
// The role of the reserved file of that identity, or null.
const std::string* ReservedRole(dev_t device, ino_t inode);

}  // namespace host
