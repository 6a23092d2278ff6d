// The host program's signal handlers. They use only async-signal-safe
// calls: atomics, open, getdents64, unlinkat, rmdir, kill, sigaction, raise.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "files/temporary_file.h"
#include "signal_handling.h"

namespace host {
namespace {

std::atomic<pid_t> runningGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read by a signal handler");

// The scratch folder's path, valid while noted.
char scratchPath[PATH_MAX];
std::atomic<bool> scratchNoted{false};
constexpr int kScratchPasses = 3;  // entries removed while listed may hide others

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

// Unlinks the files of the scratch folder (it holds no folders) and the folder.
void RemoveScratchFolderNow()
{
    if (!scratchNoted.load())
        return;
    int folder = open(scratchPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    alignas(8) char entries[4096];
    bool removed = true;
    for (int pass = 0; pass < kScratchPasses && removed; ++pass) {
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
    close(folder);
    rmdir(scratchPath);
}

// Ends the program by `number` as if it had not been caught, once the
// temporary files of the writes in progress and the launched program are gone.
void Terminate(int number)
{
    RemoveTemporaryFilesNow();
    if (pid_t group = runningGroup.load(); group > 0)
        kill(-group, SIGKILL);
    RemoveScratchFolderNow();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    raise(number);
}

void OnInterrupt(int number)
{
    if (BreakRequested())
        Terminate(number);
    else
        RequestBreak();
}

void Handle(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls carry on, so no read or write of the host
    // fails for a Ctrl-C; loops that wait poll the break request instead.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

}  // namespace

void NoteRunningGroup(pid_t group)
{
    runningGroup.store(group);
}

void NoteScratchFolder(const std::string& path)
{
    scratchNoted.store(false);
    if (path.empty() || path.size() >= sizeof scratchPath)
        return;
    std::memcpy(scratchPath, path.c_str(), path.size() + 1);
    scratchNoted.store(true);
}

void InstallSignalHandling()
{
    Handle(SIGINT, OnInterrupt);
    Handle(SIGTERM, Terminate);
    Handle(SIGHUP, Terminate);
    Handle(SIGPIPE, SIG_IGN);
    Handle(SIGXFSZ, SIG_IGN);
}

}  // namespace host
