// The lock on a run's folder, the wait for another run's, and who that run
// is: the kernel's list of locks (/proc/locks) names the process that holds
// one, and /proc the process's name and start.
#include "folder_lock.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "host_ui.h"
#include "memory/no_throw.h"
#include "break_request.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting run tries the lock again and looks at the break request.
constexpr std::chrono::milliseconds kRetryInterval{100};
constexpr const char* kLockList = "/proc/locks";
// The field of /proc/PID/stat that holds the start in clock ticks after
// boot, counted after the name's closing parenthesis (field 2).
constexpr int kStartTimeField = 22 - 2;

bool TryLock(int folder, int* error)
{
    if (flock(folder, LOCK_EX | LOCK_NB) == 0)
        return true;
    *error = errno;
    return false;
}

// The first line of `path`, without its line end; empty when unreadable.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The process's start as local wall-clock time; empty when unknown.
std::string StartTime(long pid)
{
    std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return "";
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int i = 0; i < kStartTimeField && fields >> field;)
        ++i;
    unsigned long long ticks = 0;
    if (!(fields >> ticks))
        return "";
    std::ifstream system("/proc/stat");
    long long bootSeconds = -1;
    for (std::string name; system >> name;) {
        if (name == "btime") {
            system >> bootSeconds;
            break;
        }
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (bootSeconds < 0 || ticksPerSecond <= 0)
        return "";
    const std::time_t started = static_cast<std::time_t>(bootSeconds + static_cast<long long>(ticks / ticksPerSecond));
    std::tm local{};
    char text[32];
    if (localtime_r(&started, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return "";
    return text;
}

// The process holding a whole-file lock on the file of that identity, or -1.
long HolderPid(dev_t device, ino_t inode)
{
    std::ifstream list(kLockList);
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, identity;
        long pid = -1;
        // A waiter's line reads "N: -> FLOCK ...".
        if (!(fields >> number >> kind) || kind == "->" || kind != "FLOCK")
            continue;
        if (!(fields >> mode >> access >> pid >> identity))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long listed = 0;
        if (std::sscanf(identity.c_str(), "%x:%x:%llu", &major, &minor, &listed) == 3 && listed == inode &&
            major == ::major(device) && minor == ::minor(device))
            return pid;
    }
    return -1;
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

}  // namespace

std::string LockHolder(int folder)
{
    std::string holder = "another process";
    WithoutThrowing([&] {
        struct stat info {};
        const long pid = fstat(folder, &info) == 0 ? HolderPid(info.st_dev, info.st_ino) : -1;
        if (pid <= 0)
            return;
        holder = "process " + std::to_string(pid);
        std::string name = FirstLine("/proc/" + std::to_string(pid) + "/comm");
        std::string started = StartTime(pid);
        if (!name.empty() || !started.empty())
            holder += " (" + name + (name.empty() || started.empty() ? "" : ", ") +
                      (started.empty() ? "" : "started " + started) + ")";
    });
    return holder;
}

bool LockFolder(int folder, const std::string& shown, double seconds, std::string* refusal)
{
    int error = 0;
    if (TryLock(folder, &error))
        return true;
    if (error != EWOULDBLOCK)
        return true;  // no such locks here: the run goes on unlocked
    const std::string holder = LockHolder(folder);
    const std::string limit = SecondsText(seconds);
    GetHostUi().Note("waiting for the run of " + holder + ", which exports into \"" + shown + "\" (at most " +
                     limit + " s)");
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        if (BreakRequested()) {
            *refusal = "interrupted while waiting for the run of " + holder + " on \"" + shown + "\"";
            return false;
        }
        std::this_thread::sleep_for(kRetryInterval);
        if (TryLock(folder, &error) || error != EWOULDBLOCK)
            return true;
    }
    *refusal = "\"" + shown + "\" is still in use by the run of " + LockHolder(folder) + " after " + limit + " s";
    return false;
}

}  // namespace host
