// The host program's signal handlers. They use only async-signal-safe
// calls: atomics, getdents64, unlinkat, rmdir, kill, sigaction, raise.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "files/temporary_file.h"
#include "files/temporary_folder.h"
#include "signal_handling.h"

namespace host {
namespace {

std::atomic<pid_t> runningGroup{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "read by a signal handler");

// Ends the program by `number` as if it had not been caught, once the
// temporary files of the writes in progress, the launched program and the
// host's temporary folders are gone.
void Terminate(int number)
{
    RemoveTemporaryFilesNow();
    if (pid_t group = runningGroup.load(); group > 0)
        kill(-group, SIGKILL);
    RemoveTemporaryFoldersNow();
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

HandledSignalsHeld::HandledSignalsHeld()
{
    sigset_t handled;
    sigemptyset(&handled);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&handled, number);
    pthread_sigmask(SIG_BLOCK, &handled, &previous_);
}

HandledSignalsHeld::~HandledSignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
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
