// The worker: forked with a pipe for OGRE's log and a memory file for its
// result, and reaped.
#include "worker.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helper_processes.h"

namespace view {

namespace {

constexpr int kWorkerDone = 0;
constexpr int kWorkerLost = 1;  // the result could not be handed back
constexpr std::size_t kKeptLogBytes = 8192;
constexpr std::size_t kReadChunkBytes = 4096;

bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string ReadFromStart(int descriptor)
{
    std::string bytes;
    char chunk[kReadChunkBytes];
    off_t at = 0;
    for (;;) {
        ssize_t got = pread(descriptor, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk, static_cast<std::size_t>(got));
        at += got;
    }
}

// The worker's side: dies with the program, does the work, hands back
// the result. exit, not _exit: leak checks run at the worker's end too.
[[noreturn]] void BeWorker(pid_t parent, int logChannel, int resultFile, const Work& work)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(kWorkerLost);
    RestoreEndingSignals();
    ViewResult result = work(logChannel);
    close(logChannel);
    bool handed = WriteAll(resultFile, EncodeResult(result));
    std::fflush(nullptr);
    std::exit(handed ? kWorkerDone : kWorkerLost);
}

// Everything the worker logs until it ends; the end of it is kept.
std::string ReadLog(int channel)
{
    std::string kept;
    char chunk[kReadChunkBytes];
    for (;;) {
        ssize_t got = read(channel, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return kept;
        kept.append(chunk, static_cast<std::size_t>(got));
        if (kept.size() > 2 * kKeptLogBytes)
            kept.erase(0, kept.size() - kKeptLogBytes);
    }
}

std::string LastLine(const std::string& text)
{
    std::size_t end = text.find_last_not_of("\r\n \t");
    if (end == std::string::npos)
        return "";
    std::size_t start = text.rfind('\n', end);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end + 1 - start);
}

void NoteEnd(int status, bool resultWhole, WorkerEnd* end)
{
    if (WIFSIGNALED(status)) {
        end->how = WorkerEnd::kKilled;
        end->detail = "signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kWorkerDone && resultWhole) {
        end->how = WorkerEnd::kFinished;
    } else {
        end->how = WorkerEnd::kExitedEarly;
        end->detail = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
}

}  // namespace

WorkerEnd RunInWorker(const Work& work, ViewResult* result)
{
    WorkerEnd end;
    int channel[2];
    int resultFile = memfd_create("umbrix-view-result", MFD_CLOEXEC);
    if (resultFile < 0 || pipe2(channel, O_CLOEXEC) != 0) {
        if (resultFile >= 0)
            close(resultFile);
        end.detail = std::strerror(errno);
        return end;
    }
    std::fflush(nullptr);  // the worker must not write the program's pending output again
    pid_t parent = getpid();
    pid_t worker = fork();
    if (worker == 0) {
        close(channel[0]);
        BeWorker(parent, channel[1], resultFile, work);
    }
    close(channel[1]);
    if (worker < 0) {
        end.detail = std::strerror(errno);
    } else {
        EndOnEndingSignals(Helper::kWorker, worker);
        end.lastLogLine = LastLine(ReadLog(channel[0]));
        int status = 0;
        while (waitpid(worker, &status, 0) < 0 && errno == EINTR) {
        }
        EndOnEndingSignals(Helper::kWorker, 0);
        if (WIFSIGNALED(status) && IsEndingSignal(WTERMSIG(status)))
            raise(WTERMSIG(status));  // interrupted, not crashed: the program ends the same way
        bool whole = WIFEXITED(status) && DecodeResult(ReadFromStart(resultFile), result);
        NoteEnd(status, whole, &end);
    }
    close(channel[0]);
    close(resultFile);
    return end;
}

}  // namespace view
