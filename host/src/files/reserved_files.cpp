// The files the host keeps for itself, by identity.
#include "reserved_files.h"

#include <sys/stat.h>

#include <vector>

#include "memory/no_throw.h"

namespace host {
namespace {

struct Reserved {
    dev_t device;
    ino_t inode;
    std::string role;
};
std::vector<Reserved> reservedFiles;

}  // namespace

// Device and inode come from the open descriptor, so the file is still recognised after a rename
// or through another hard link.
void ReserveFile(int fd, const std::string& role)
{
    struct stat info {};
    if (fstat(fd, &info) == 0)
        WithoutThrowing([&] { reservedFiles.push_back({info.st_dev, info.st_ino, role}); });
}

// Use the result before the next ReserveFile, which may move the vector's elements it points into.
const std::string* ReservedRole(dev_t device, ino_t inode)
{
    for (const Reserved& reserved : reservedFiles)
        if (reserved.device == device && reserved.inode == inode)
            return &reserved.role;
    return nullptr;
}

}  // namespace host
