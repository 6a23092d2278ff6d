// One run of a program without a shell: posix_spawn into a process group of
// its own and a working folder, output through a pipe, exit noticed without
// reaping so the group can be ended while its leader's id still holds it.
#include "process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "signal_handling.h"

extern char** environ;

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// How often progress is reported while a program runs.
constexpr double kProgressIntervalSeconds = 0.2;
// How often a program whose output has ended is checked for its exit.
constexpr useconds_t kReapPollMicroseconds = 2000;
constexpr std::size_t kReadChunkBytes = 4096;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An argument that starts with '-' would be read as an option.
std::string AsPathArgument(const std::string& file)
{
    if (!file.empty() && file.front() == '-')
        return "./" + file;
    return file;
}

// Reads what the pipe holds now; false at its end.
bool Drain(int fd, const OutputSink& output)
{
    char chunk[kReadChunkBytes];
    for (;;) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got > 0) {
            output(chunk, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// In a process group of its own (its id is the program's), the signals
// the host ignores at their usual action, and the signal mask `mask`.
void SetAttributes(posix_spawnattr_t* attributes, const sigset_t& mask)
{
    sigset_t usual;
    sigemptyset(&usual);
    sigaddset(&usual, SIGPIPE);
    sigaddset(&usual, SIGXFSZ);
    posix_spawnattr_setsigdefault(attributes, &usual);
    posix_spawnattr_setsigmask(attributes, &mask);
    posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(attributes, 0);
}

// Starts the program in the request's folder, its output into `outputFd`,
// and notes its group.
bool Spawn(const ProcessRequest& request, int outputFd, pid_t* pid, std::string* failure)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    if (!request.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.folder.c_str());
    // A termination of the host between the start and the note would leave
    // the program running: the signal waits for the note, and the program
    // starts with the host's mask as it was.
    HandledSignalsHeld held;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    SetAttributes(&attributes, held.Previous());

    std::vector<std::string> words{request.program};
    words.insert(words.end(), request.options.begin(), request.options.end());
    words.push_back(AsPathArgument(request.argument));
    if (!request.output.empty())
        words.push_back(AsPathArgument(request.output));
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int error = posix_spawn(pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        *failure = std::strerror(error);
    else
        NoteRunningGroup(*pid);
    return error == 0;
}

// Ends the group and collects the leader's exit status.
void EndGroupAndReap(pid_t pid, ProcessOutcome& outcome)
{
    kill(-pid, SIGKILL);
    NoteRunningGroup(0);
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == pid && !outcome.timedOut) {
        outcome.reaped = true;
        outcome.status = status;
    }
}

// True once the program has exited, which is noticed without collecting
// its status: until then its id names its group and no other process.
bool HasExited(pid_t pid, ProcessOutcome& outcome)
{
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
        return info.si_pid == pid;
    if (errno == EINTR)
        return false;
    outcome.failure = std::strerror(errno);
    return true;
}

// Waits for the program, passing its output on and reporting progress.
void Wait(pid_t pid, int outputFd, const ProcessRequest& request, const OutputSink& output,
          const RunProgress& progress, ProcessOutcome& outcome)
{
    const Clock::time_point start = Clock::now();
    const int pollMilliseconds = static_cast<int>(kProgressIntervalSeconds * 1000);
    bool pipeOpen = true;
    double lastProgress = 0;
    for (;;) {
        if (pipeOpen) {
            pollfd watched{outputFd, POLLIN, 0};
            if (poll(&watched, 1, pollMilliseconds) > 0)
                pipeOpen = Drain(outputFd, output);
        } else {
            // The output ended a moment before the exit can be noticed.
            usleep(kReapPollMicroseconds);
        }
        if (HasExited(pid, outcome))
            break;
        if (BreakRequested()) {
            outcome.interrupted = true;
            break;
        }
        double seconds = SecondsSince(start);
        if (request.timeLimitSeconds > 0 && seconds >= request.timeLimitSeconds) {
            outcome.timedOut = true;
            break;
        }
        if (seconds - lastProgress >= kProgressIntervalSeconds) {
            progress(seconds, false);
            lastProgress = seconds;
        }
    }
    EndGroupAndReap(pid, outcome);
    // Whatever the group wrote before it ended.
    Drain(outputFd, output);
    progress(SecondsSince(start), true);
}

}  // namespace

ProcessOutcome RunProcess(const ProcessRequest& request, const OutputSink& output, const RunProgress& progress)
{
    ProcessOutcome outcome;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.failure = std::strerror(errno);
        return outcome;
    }
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    pid_t pid = 0;
    outcome.started = Spawn(request, pipeEnds[1], &pid, &outcome.failure);
    close(pipeEnds[1]);
    if (outcome.started)
        Wait(pid, pipeEnds[0], request, output, progress, outcome);
    close(pipeEnds[0]);
    return outcome;
}

std::string DescribeFailure(const ProcessOutcome& outcome, double timeLimitSeconds)
{
    if (!outcome.started)
        return "could not start: " + outcome.failure;
    if (outcome.interrupted)
        return "was stopped: the person asked to stop";
    if (outcome.timedOut) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", timeLimitSeconds);
        return std::string("was stopped after the time limit of ") + limit + " s";
    }
    if (!outcome.reaped)
        return "could not be waited for: " + outcome.failure;
    if (WIFSIGNALED(outcome.status))
        return "was killed by signal " + std::to_string(WTERMSIG(outcome.status));
    if (!WIFEXITED(outcome.status))
        return "ended abnormally";
    if (WEXITSTATUS(outcome.status) != 0)
        return "exited with status " + std::to_string(WEXITSTATUS(outcome.status));
    return {};
}

}  // namespace host
