// The host's temporary folders: made and held, the list of them that a
// termination signal removes, and the sweep of those killed runs left.
#include "files/temporary_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <tuple>

#include "memory/no_throw.h"

namespace host {
namespace {

// Folders held at once whose removal a signal sees to; a folder beyond
// them is left to the sweep of a later run.
constexpr std::size_t kFolderSlots = 16;
// Attempts at a new folder that no sweep takes away meanwhile.
constexpr int kFolderAttempts = 100;
// Entries removed while listed may hide others from the same listing.
constexpr int kRemovalPasses = 3;
constexpr const char* kLogSuffix = ".log";
// A folder is a leftover only once nothing has changed in it for this
// long: a run of a version that did not lock its folders, or one that has
// just made its folder and not locked it yet, keeps it.
constexpr time_t kLeftoverSeconds = 3600;

// A held folder: filled, then marked active; the handler reads active ones.
enum SlotState { slotFree, slotFilling, slotActive };
struct FolderSlot {
    std::atomic<int> state{slotFree};
    int fd = -1;  // open and locked while held
    char path[PATH_MAX] = {};
};
std::array<FolderSlot, kFolderSlots> folderSlots;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

// An entry as getdents64 gives it.
struct DirectoryEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

bool IsDotEntry(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Unlinks the files directly inside the folder open as `folder`
// (async-signal-safe: no allocation, no locks).
void RemoveFilesIn(int folder)
{
    alignas(8) char entries[4096];
    bool removed = true;
    for (int pass = 0; pass < kRemovalPasses && removed; ++pass) {
        removed = false;
        lseek(folder, 0, SEEK_SET);
        for (long got; (got = syscall(SYS_getdents64, folder, entries, sizeof entries)) > 0;) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const DirectoryEntry*>(entries + at);
                if (!IsDotEntry(entry->name) && unlinkat(folder, entry->name, 0) == 0)
                    removed = true;
                at += entry->length;
            }
        }
    }
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `path` still is the folder open as `fd`.
bool PathIsFolder(const char* path, int fd)
{
    struct stat byPath {}, open {};
    return lstat(path, &byPath) == 0 && fstat(fd, &open) == 0 && SameFile(byPath, open);
}

void Hold(int fd, const std::string& path)
{
    if (path.size() >= PATH_MAX) {
        close(fd);
        return;
    }
    for (FolderSlot& slot : folderSlots) {
        int expected = slotFree;
        if (!slot.state.compare_exchange_strong(expected, slotFilling))
            continue;
        slot.fd = fd;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(slotActive);
        return;
    }
    close(fd);  // no slot: the folder goes unheld
}

bool EndsWithLog(const char* name)
{
    const std::size_t length = std::strlen(name), suffix = std::strlen(kLogSuffix);
    return length > suffix && std::strcmp(name + length - suffix, kLogSuffix) == 0;
}

// True when the folder open as `fd` holds nothing but logs (and something).
bool HoldsOnlyLogs(int fd)
{
    int listed = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return false;
    }
    bool onlyLogs = true, any = false;
    while (const dirent* entry = readdir(entries)) {
        if (IsDotEntry(entry->d_name))
            continue;
        any = true;
        onlyLogs = onlyLogs && EndsWithLog(entry->d_name);
    }
    closedir(entries);
    return any && onlyLogs;
}

// Removes the folder `name` in `parent` when a killed run left it: the
// user's own folder, unchanged for kLeftoverSeconds, locked by nobody, not
// kept with a failure's logs.
void RemoveIfLeftOver(int parent, const char* name, const TemporaryName& kind)
{
    struct stat info {};
    if (fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid() || time(nullptr) - info.st_mtime < kLeftoverSeconds)
        return;
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {}, byName {};
    const bool stale = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 &&
                       fstatat(parent, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(opened, byName);
    if (stale && !(kind.keptWithLogs && HoldsOnlyLogs(fd))) {
        RemoveFilesIn(fd);
        unlinkat(parent, name, AT_REMOVEDIR);
    }
    close(fd);
}

// Each temporary folder's parent is swept once per process for the
// folders of that place, at the first folder made in it; it is known by
// its identity, as one folder may be reached by several paths.
void SweepOnce(const std::string& parentPath, TemporaryPlace place)
{
    struct stat identity {};
    if (stat(parentPath.c_str(), &identity) != 0)
        return;
    static std::set<std::tuple<dev_t, ino_t, TemporaryPlace>> swept;
    bool first = false;
    if (!WithoutThrowing([&] { first = swept.emplace(identity.st_dev, identity.st_ino, place).second; }) || !first)
        return;
    int parent = open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int listed = parent >= 0 ? fcntl(parent, F_DUPFD_CLOEXEC, 0) : -1;
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        if (parent >= 0)
            close(parent);
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const TemporaryName* kind = TemporaryNameOf(entry->d_name);
        if (kind != nullptr && kind->folder && kind->place == place)
            RemoveIfLeftOver(parent, entry->d_name, *kind);
    }
    closedir(entries);
    close(parent);
}

// A new folder from `pattern` (mkdtemp's), open and locked, that is still
// there once locked: a sweep of another run may take one it finds unlocked.
int MakeLocked(std::string* path, const std::string& pattern)
{
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        *path = pattern;
        if (mkdtemp(path->data()) == nullptr)
            return -1;
        int fd = open(path->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            const int reason = errno;
            rmdir(path->c_str());
            errno = reason;
            return -1;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && PathIsFolder(path->c_str(), fd))
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

std::string MakeTemporaryFolder(const TemporaryName& name, std::string* problem)
{
    std::string parent;
    if (!WithoutThrowing([&] { parent = SystemTemporaryFolder(); })) {
        *problem = std::strerror(ENOMEM);
        return {};
    }
    return MakeTemporaryFolderIn(parent, name, problem);
}

std::string MakeTemporaryFolderIn(const std::string& parent, const TemporaryName& name, std::string* problem)
{
    std::string pattern, path;
    if (!WithoutThrowing([&] { pattern = parent + "/" + TemporaryTemplate(name); })) {
        *problem = std::strerror(ENOMEM);
        return {};
    }
    SweepOnce(parent, name.place);
    const int fd = MakeLocked(&path, pattern);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return {};
    }
    Hold(fd, path);
    return path;
}

void ReleaseTemporaryFolder(const std::string& path)
{
    for (FolderSlot& slot : folderSlots) {
        if (slot.state.load() != slotActive || std::strcmp(slot.path, path.c_str()) != 0)
            continue;
        slot.state.store(slotFilling);
        close(slot.fd);
        slot.fd = -1;
        slot.state.store(slotFree);
    }
}

void RemoveTemporaryFolder(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        RemoveFilesIn(fd);
        close(fd);
        rmdir(path.c_str());
    }
    ReleaseTemporaryFolder(path);
}

void RemoveTemporaryFoldersNow()
{
    for (FolderSlot& slot : folderSlots) {
        if (slot.state.load() != slotActive)
            continue;
        RemoveFilesIn(slot.fd);
        rmdir(slot.path);
    }
}

}  // namespace host
