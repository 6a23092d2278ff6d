// Writing a whole block to a file descriptor, however the kernel splits it.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace host {

// False when the bytes could not all be written, with errno saying why (0
// when a write took nothing). Interrupted writes are resumed.
inline bool WriteAll(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        ssize_t done = write(fd, data, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = 0;
            return false;
        }
        data += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

}  // namespace host
