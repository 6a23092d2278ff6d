// The run's output folder, held open and locked, and the paths of the
// host's file operations resolved against it.
#include "output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/folder_entry.h"
#include "files/folder_lock.h"
#include "memory/no_throw.h"

namespace host {
namespace {

double lockTimeLimit = kDefaultOutputLockSeconds;

struct HeldFolder {
    int fd = -1;
    std::string path;     // as the selector gave it
    std::string normal;   // NormalFolder(path), what paths are matched by
};
HeldFolder held;
std::string refusal;

// `folder` as a path without empty or "." components and without a
// trailing '/', so that "out/", "./out" and "out" match; "." for none.
std::string NormalFolder(const std::string& folder)
{
    std::string normal = !folder.empty() && folder.front() == '/' ? "/" : "";
    std::size_t at = 0;
    while (at <= folder.size()) {
        std::size_t end = folder.find('/', at);
        if (end == std::string::npos)
            end = folder.size();
        const std::string part = folder.substr(at, end - at);
        if (!part.empty() && part != ".")
            normal += (normal.empty() || normal.back() == '/' ? "" : "/") + part;
        at = end + 1;
    }
    return normal.empty() ? "." : normal;
}

bool IsHeld(const std::string& folder)
{
    bool matches = false;
    if (held.fd >= 0)
        WithoutThrowing([&] { matches = NormalFolder(folder) == held.normal; });
    return matches;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

double SetOutputLockTimeLimit(double seconds)
{
    const double previous = lockTimeLimit;
    lockTimeLimit = seconds;
    return previous;
}

bool TakeOutputFolder(const std::string& folder)
{
    ReleaseOutputFolder();
    refusal.clear();
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (!LockFolder(fd, folder, lockTimeLimit, &refusal)) {
        close(fd);
        return false;
    }
    if (!WithoutThrowing([&] { held = {fd, folder, NormalFolder(folder)}; })) {
        close(fd);
        held = {};
    }
    return true;
}

const std::string& OutputFolderRefusal()
{
    return refusal;
}

void ReleaseOutputFolder()
{
    if (held.fd >= 0)
        close(held.fd);  // and with it the lock
    held = {};
}

bool OutputFolderReplaced(const std::string& folder)
{
    if (!IsHeld(folder))
        return false;
    struct stat now {}, opened {};
    return stat(folder.c_str(), &now) != 0 || fstat(held.fd, &opened) != 0 || !SameFile(now, opened);
}

int OpenFolder(const std::string& folder)
{
    // A descriptor of its own, not a duplicate: a listing through it must
    // not move the position of another's.
    if (IsHeld(folder))
        return openat(held.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace host
