// Paths split into their folder, opened as the host's file operations use
// it, and their last component.
#include "files/folder_entry.h"

#include <unistd.h>

#include <cerrno>

#include "memory/no_throw.h"

namespace host {

// Splits a path at its last '/' and opens the folder part, so that callers can use the *at
// functions with the name. "a/b" gives "a" and "b"; "a/" gives "a" and an empty name.
std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponent(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FolderEntry::FolderEntry(const std::string& path)
{
    // Running out of memory is reported through Error with Folder at -1, like a failed open.
    if (!WithoutThrowing([&] { name_ = LastComponent(path); })) {
        error_ = ENOMEM;
        return;
    }
    std::string folder;
    if (!WithoutThrowing([&] { folder = FolderPart(path); })) {
        error_ = ENOMEM;
        return;
    }
    folder_ = OpenFolder(folder);
    // errno must be read before any other call can change it.
    if (folder_ < 0)
        error_ = errno;
}

FolderEntry::~FolderEntry()
{
    if (folder_ >= 0)
        close(folder_);
}

}  // namespace host
