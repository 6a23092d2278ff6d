// The host's program launcher: starts a program on one file without a
// shell, collects its output, stops it after the time limit, shows
// progress while it runs and reports the output of a failed run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "c4d_general.h"
#include "fault_injection.h"
#include "host_ui.h"
#include "launcher.h"

extern char** environ;

namespace host {
namespace {

double launchTimeLimit = kDefaultLaunchTimeLimitSeconds;

using Clock = std::chrono::steady_clock;

// How often a program whose output has ended is checked for its exit.
constexpr useconds_t kReapPollMicroseconds = 2000;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Why `program` cannot be started, or empty when it can.
std::string UnstartableReason(const std::string& program)
{
    if (program.empty())
        return "no program given";
    struct stat info {};
    if (stat(program.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0)
        return std::strerror(EACCES);
    return {};
}

// An argument that starts with '-' would be read as an option.
std::string AsPathArgument(const std::string& file)
{
    if (!file.empty() && file.front() == '-')
        return "./" + file;
    return file;
}

// The end of a program's output, at most kLaunchOutputKeptBytes of it.
class OutputTail {
public:
    void Append(const char* data, std::size_t count)
    {
        total_ += count;
        text_.append(data, count);
        if (text_.size() > 2 * kLaunchOutputKeptBytes)
            text_.erase(0, text_.size() - kLaunchOutputKeptBytes);
    }
    // Writes the kept lines to standard error, each after "name: ".
    void Echo(const std::string& name) const
    {
        std::string kept = text_.size() > kLaunchOutputKeptBytes ? text_.substr(text_.size() - kLaunchOutputKeptBytes)
                                                                 : text_;
        if (total_ > kept.size())
            std::fprintf(stderr, "%s: (%zu bytes of earlier output left out)\n", name.c_str(),
                         static_cast<std::size_t>(total_ - kept.size()));
        std::size_t start = 0;
        while (start < kept.size()) {
            std::size_t end = kept.find('\n', start);
            if (end == std::string::npos)
                end = kept.size();
            std::fprintf(stderr, "%s: %.*s\n", name.c_str(), static_cast<int>(end - start), kept.data() + start);
            start = end + 1;
        }
    }

private:
    std::string text_;
    std::uint64_t total_ = 0;
};

// Reads what the pipe holds now; false at its end.
bool Drain(int fd, OutputTail& output)
{
    char chunk[4096];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            output.Append(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

struct RunOutcome {
    bool started = false;
    bool reaped = false;  // its exit status was collected
    bool timedOut = false;
    int status = 0;
    std::string failure;  // why it could not be started or waited for
};

// Starts the program in a process group of its own (so a timeout stops
// whatever it started too), its output into `outputFd`, no input.
bool Spawn(const std::string& program, const std::string& argument, int outputFd, pid_t* pid, std::string* failure)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::string programCopy = program, argumentCopy = argument;
    char* argv[] = {programCopy.data(), argumentCopy.data(), nullptr};
    int error = posix_spawn(pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        *failure = std::strerror(error);
    return error == 0;
}

// Waits for the child, collecting its output and showing progress.
void Wait(pid_t pid, int outputFd, const std::string& program, const std::string& argument, OutputTail& output,
          RunOutcome& outcome)
{
    const Clock::time_point start = Clock::now();
    const int pollMilliseconds = static_cast<int>(kLaunchProgressIntervalSeconds * 1000);
    bool pipeOpen = true;
    double lastProgress = 0;
    for (;;) {
        if (pipeOpen) {
            pollfd watched{outputFd, POLLIN, 0};
            if (poll(&watched, 1, pollMilliseconds) > 0)
                pipeOpen = Drain(outputFd, output);
        } else {
            // The output ended a moment before the exit can be collected.
            usleep(kReapPollMicroseconds);
        }
        pid_t done = waitpid(pid, &outcome.status, WNOHANG);
        if (done == pid) {
            outcome.reaped = true;
            break;
        }
        if (done < 0 && errno != EINTR) {
            outcome.failure = std::strerror(errno);
            kill(-pid, SIGKILL);
            break;
        }
        double seconds = SecondsSince(start);
        if (launchTimeLimit > 0 && seconds >= launchTimeLimit) {
            kill(-pid, SIGKILL);
            while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
            }
            outcome.timedOut = true;
            break;
        }
        if (seconds - lastProgress >= kLaunchProgressIntervalSeconds) {
            GetHostUi().ProgramProgress(program, argument, seconds, false);
            lastProgress = seconds;
        }
    }
    Drain(outputFd, output);
    GetHostUi().ProgramProgress(program, argument, SecondsSince(start), true);
}

RunOutcome Run(const std::string& program, const std::string& argument, OutputTail& output)
{
    RunOutcome outcome;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.failure = std::strerror(errno);
        return outcome;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    pid_t pid = 0;
    outcome.started = Spawn(program, AsPathArgument(argument), pipeEnds[1], &pid, &outcome.failure);
    close(pipeEnds[1]);
    if (outcome.started)
        Wait(pid, pipeEnds[0], program, argument, output, outcome);
    close(pipeEnds[0]);
    return outcome;
}

// Why a run failed, or empty when it succeeded.
std::string FailureOf(const RunOutcome& outcome)
{
    if (!outcome.started)
        return "cannot start: " + outcome.failure;
    if (!outcome.reaped && !outcome.timedOut)
        return "cannot wait for it: " + outcome.failure;
    if (outcome.timedOut) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", launchTimeLimit);
        return std::string("stopped after the time limit of ") + limit + " s";
    }
    if (WIFSIGNALED(outcome.status))
        return "killed by signal " + std::to_string(WTERMSIG(outcome.status));
    if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) != 0)
        return "exited with status " + std::to_string(WEXITSTATUS(outcome.status));
    if (!WIFEXITED(outcome.status))
        return "ended abnormally";
    return {};
}

bool Launch(const std::string& program, const std::string& argument)
{
    if (ShouldFail(Fault::launch)) {
        std::fprintf(stderr, "%s: cannot start: injected launch failure\n", program.c_str());
        return false;
    }
    std::string unstartable = UnstartableReason(program);
    if (!unstartable.empty()) {
        std::fprintf(stderr, "%s: cannot start: %s\n", program.c_str(), unstartable.c_str());
        return false;
    }
    OutputTail output;
    RunOutcome outcome = Run(program, argument, output);
    std::string failure = FailureOf(outcome);
    if (failure.empty())
        return true;
    output.Echo(program.substr(program.rfind('/') + 1));
    std::fprintf(stderr, "%s: %s\n", program.c_str(), failure.c_str());
    return false;
}

}  // namespace

double SetLaunchTimeLimit(double seconds)
{
    double previous = launchTimeLimit;
    launchTimeLimit = seconds;
    return previous;
}

double GetLaunchTimeLimit()
{
    return launchTimeLimit;
}

}  // namespace host

Bool GeExecuteProgram(const Filename& program, const Filename& file)
{
    const std::string programPath = program.GetString().Utf8();
    const std::string argument = file.GetString().Utf8();
    bool ok = host::Launch(programPath, argument);
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnLaunch(programPath, argument, ok);
    return ok;
}
