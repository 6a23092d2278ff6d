// Temporary files beside their targets: unnamed where the file system
// allows, named otherwise; the list of names a termination signal removes;
// the sweep of names that earlier, killed runs left behind.
#include "temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>

#include "fault_injection.h"
#include "files/folder_entry.h"
#include "files/temporary_names.h"
#include "memory/no_throw.h"
#include "reserved_files.h"

namespace host {
namespace {

// Room kept in a temporary file's name for its prefix and unique suffix,
// so a long target name still gives a name the file system accepts.
constexpr std::size_t kTempNameKeptBytes = 200;
constexpr const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Attempts at a name nobody holds before giving up, as mkstemp does.
constexpr int kNameAttempts = 100;
constexpr mode_t kNewFilePermissions = 0666;
// What a new file keeps of the permissions of the file it replaces: never
// set-user, set-group or sticky bits, which another may have planted.
constexpr mode_t kKeptPermissionBits = 0777;
constexpr const char* kNotRegular = "not a regular file";
// Writes in progress at once whose names a signal can remove; a write
// beyond them is left to the sweep of a later run.
constexpr std::size_t kNameSlots = 32;

// The host writes files from one thread, so reading the mask by setting it
// and putting it back is safe.
mode_t CurrentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

std::string UniqueLetters()
{
    unsigned char random[kUniqueLetters] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet: time and process still make clashes unlikely, and
        // a clash only costs another attempt.
        static unsigned counter = 0;
        auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    (static_cast<unsigned long long>(getpid()) << 32) ^ ++counter;
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string letters;
    for (unsigned char byte : random)
        letters += kLetters[byte % (sizeof kLetters - 1)];
    return letters;
}

std::string TempName(const std::string& base)
{
    std::string name = TemporaryTemplate(kPartFile, base.substr(0, kTempNameKeptBytes));
    return name.replace(name.size() - kUniqueLetters, kUniqueLetters, UniqueLetters());
}

// A leftover file of the host's own, by its name.
bool IsTempName(const char* name)
{
    const TemporaryName* known = TemporaryNameOf(name);
    return known != nullptr && known->place == TemporaryPlace::besideTarget && !known->folder;
}

// The names a termination signal removes: a slot is filled, then marked
// active; the handler reads active slots only.
enum SlotState { slotFree, slotFilling, slotActive };
struct NameSlot {
    std::atomic<int> state{slotFree};
    int folder = -1;
    char name[NAME_MAX + 1] = {};
};
std::array<NameSlot, kNameSlots> nameSlots;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");

int RegisterName(int folder, const std::string& name)
{
    if (name.size() > NAME_MAX)
        return -1;
    for (std::size_t i = 0; i < nameSlots.size(); ++i) {
        int expected = slotFree;
        if (!nameSlots[i].state.compare_exchange_strong(expected, slotFilling))
            continue;
        nameSlots[i].folder = folder;
        std::memcpy(nameSlots[i].name, name.c_str(), name.size() + 1);
        nameSlots[i].state.store(slotActive);
        return static_cast<int>(i);
    }
    return -1;
}

void ReleaseName(int slot)
{
    if (slot >= 0)
        nameSlots[static_cast<std::size_t>(slot)].state.store(slotFree);
}

// True when `name` in `folder` still is the file open as `fd`.
bool NameIsFile(int folder, const std::string& name, int fd)
{
    struct stat byName {}, open {};
    return fstatat(folder, name.c_str(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
           byName.st_dev == open.st_dev && byName.st_ino == open.st_ino;
}

// Removes one leftover: a regular file under a temporary name that no
// live writer holds locked.
void RemoveIfStale(int folder, const char* name)
{
    struct stat info {};
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return;
    int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && NameIsFile(folder, name, fd))
        unlinkat(folder, name, 0);
    close(fd);
}

// Each folder is swept once per run, at the first write into it. It is
// known by its identity and by the name it was given, as a folder removed
// meanwhile may pass its identity on to a new one.
void SweepOnce(int folder, const std::string& given)
{
    struct stat info {};
    if (fstat(folder, &info) != 0)
        return;
    static std::set<std::tuple<dev_t, ino_t, std::string>> swept;
    bool first = false;
    if (!WithoutThrowing([&] { first = swept.emplace(info.st_dev, info.st_ino, given).second; }) || !first)
        return;
    int listed = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (entries == nullptr) {
        if (listed >= 0)
            close(listed);
        return;
    }
    while (const dirent* entry = readdir(entries))
        if (IsTempName(entry->d_name))
            RemoveIfStale(folder, entry->d_name);
    closedir(entries);
}

int Errno(int fallback = EIO)
{
    return errno != 0 ? errno : fallback;
}

}  // namespace

std::string TemporaryFile::Create(const std::string& target)
{
    Discard();
    std::string refused = Prepare(target);
    if (!refused.empty()) {
        Discard();
        return refused;
    }
    return {};
}

// Create's work; whatever it leaves open on failure Create discards.
std::string TemporaryFile::Prepare(const std::string& target)
{
    base_ = LastComponent(target);
    const std::string folder = FolderPart(target);
    if (base_.empty() || base_ == "." || base_ == "..")
        return std::strerror(EISDIR);
    folder_ = OpenFolder(folder);
    if (folder_ < 0)
        return std::strerror(Errno());

    mode_t permissions = kNewFilePermissions & ~CurrentUmask();
    struct stat existing {};
    if (fstatat(folder_, base_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(existing.st_mode))
            return std::strerror(EISDIR);
        if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode))
            return kNotRegular;
        if (S_ISREG(existing.st_mode)) {
            if (const std::string* role = ReservedRole(existing.st_dev, existing.st_ino))
                return "it is " + *role;
            if (faccessat(folder_, base_.c_str(), W_OK, 0) != 0)
                return std::strerror(Errno(EACCES));
            permissions = existing.st_mode & kKeptPermissionBits;
        }
    } else if (errno != ENOENT) {
        return std::strerror(Errno());
    }

    SweepOnce(folder_, folder);
    int reason = CreateUnnamed(permissions);
    // EOPNOTSUPP: the file system has no unnamed files; EISDIR, EINVAL: the
    // kernel does not know them.
    if (reason == EOPNOTSUPP || reason == EISDIR || reason == EINVAL)
        reason = CreateNamed(permissions);
    if (reason == 0 && fchmod(fd_, permissions) != 0)
        reason = Errno();
    return reason == 0 ? std::string() : std::strerror(reason);
}

int TemporaryFile::CreateUnnamed(mode_t permissions)
{
    if (ShouldFail(Fault::unnamedFile))
        return EOPNOTSUPP;
    fd_ = openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
    if (fd_ < 0)
        return Errno();
    hold_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (hold_ < 0)
        return Errno();
    // Locked before it has a name, so the sweep never takes it for a leftover.
    flock(hold_, LOCK_EX | LOCK_NB);
    return 0;
}

int TemporaryFile::CreateNamed(mode_t permissions)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TempName(base_);
        int fd = openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, permissions);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Errno();
        }
        // Between its creation and its lock a concurrent sweep may have taken
        // the new file for a leftover: then it has lost its name, and another
        // is made.
        const bool sweptMeanwhile = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (sweptMeanwhile || !NameIsFile(folder_, name, fd)) {
            close(fd);
            continue;
        }
        fd_ = fd;
        name_ = std::move(name);
        slot_ = RegisterName(folder_, name_);
        hold_ = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
        return hold_ < 0 ? Errno() : 0;
    }
    return EEXIST;
}

// Gives the unnamed file a temporary name: linkat cannot replace the
// target, so the name is then renamed over it.
int TemporaryFile::LinkUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(hold_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TempName(base_);
        int linked = linkat(AT_FDCWD, self.c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT)  // no /proc: the descriptor itself, where allowed
            linked = linkat(hold_, "", folder_, name.c_str(), AT_EMPTY_PATH);
        if (linked != 0) {
            if (errno == EEXIST)
                continue;
            return Errno();
        }
        name_ = std::move(name);
        slot_ = RegisterName(folder_, name_);
        return 0;
    }
    return EEXIST;
}

int TemporaryFile::Commit()
{
    if (fd_ < 0)
        return EBADF;
    // The written descriptor is closed first: a file system that reports
    // write errors only at close does so here, before the target changes.
    int closed = close(fd_);
    fd_ = -1;
    int reason = closed == 0 ? 0 : Errno();
    if (reason == 0 && name_.empty())
        reason = LinkUnnamed();
    if (reason == 0 && renameat(folder_, name_.c_str(), folder_, base_.c_str()) != 0)
        reason = Errno();
    if (reason == 0)
        ForgetName();
    Discard();
    return reason;
}

int TemporaryFile::CommitKeepingOpen(int* reason)
{
    const int kept = hold_ >= 0 ? fcntl(hold_, F_DUPFD_CLOEXEC, 0) : -1;
    if (kept < 0) {
        *reason = hold_ >= 0 ? Errno() : EBADF;
        Discard();
        return -1;
    }
    *reason = Commit();
    if (*reason == 0)
        return kept;
    close(kept);
    return -1;
}

void TemporaryFile::ForgetName()
{
    ReleaseName(slot_);
    slot_ = -1;
    name_.clear();
}

void TemporaryFile::Discard()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!name_.empty())
        unlinkat(folder_, name_.c_str(), 0);
    ForgetName();
    if (hold_ >= 0)
        close(hold_);
    hold_ = -1;
    if (folder_ >= 0)
        close(folder_);
    folder_ = -1;
}

void RemoveTemporaryFilesNow()
{
    for (NameSlot& slot : nameSlots)
        if (slot.state.load() == slotActive)
            unlinkat(slot.folder, slot.name, 0);
}

}  // namespace host
