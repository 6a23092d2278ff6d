// Measurement of work in child processes: time and peak memory.
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

// Each measurement runs in a new child process, so the peak memory that wait4 reports belongs to
// that run and not to the benchmark driver. MeasureInChild forks and lets the child time itself,
// sending its seconds back through a pipe. MeasureProgram starts an executable in a ScratchFolder
// and times it from the parent with Now(). In both, a failure comes back as ok left false with a
// text in error.
extern char** environ;

namespace bench {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Measurement MeasureInChild(const std::function<double()>& work)
{
    Measurement measurement;
    int channel[2];
    if (pipe(channel) != 0) {
        measurement.error = "pipe failed";
        return measurement;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        double seconds = work();
        ssize_t written = write(channel[1], &seconds, sizeof seconds);
        // _exit skips the exit handlers and stdio buffers copied by fork, which would otherwise
        // run or be flushed a second time.
        _exit(written == sizeof seconds && seconds >= 0 ? 0 : 1);
    }
    // The parent must drop its write end before reading: if the child dies without writing, read
    // then returns 0 instead of blocking for good.
    close(channel[1]);
    double seconds = -1;
    ssize_t got = read(channel[0], &seconds, sizeof seconds);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measurement.ok = got == sizeof seconds && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    measurement.seconds = seconds;
    // Linux gives ru_maxrss in kilobytes: 204800 becomes 200 megabytes.
    measurement.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!measurement.ok)
        measurement.error = "the work failed";
    return measurement;
}

namespace {

// A folder of its own below the temporary folder, removed with its
// contents when the run is over: a program run there leaves what it writes
// by itself (OgreXMLConverter's log) nowhere else.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "umbrix-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable copy of the pattern. On failure
        // path_ stays empty, which callers test for.
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

Measurement MeasureProgram(const std::vector<std::string>& argv)
{
    Measurement measurement;
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        measurement.error = "no scratch folder for " + argv[0];
        return measurement;
    }
    // The pointers borrow argv's strings, and the list must end in a null pointer. argv needs at
    // least the program's path, since posix_spawn does not search PATH.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, scratch.Path().c_str());
    double start = Now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        measurement.error = "could not start " + argv[0];
        return measurement;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measurement.seconds = Now() - start;
    measurement.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    measurement.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!measurement.ok)
        measurement.error = argv[0] + " failed";
    return measurement;
}

}  // namespace bench
