// Files made in place of an entry, through the host's temporary files.
#include "replaced_file.h"

#include <cstring>

#include "files/temporary_file.h"

namespace host {

int CreateInPlaceOf(const std::string& path, std::string* error)
{
    TemporaryFile file;
    *error = file.Create(path);
    if (!error->empty())
        return -1;
    int reason = 0;
    const int fd = file.CommitKeepingOpen(&reason);
    if (fd < 0)
        *error = std::strerror(reason);
    return fd;
}

}  // namespace host
