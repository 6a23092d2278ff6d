// Ending the helper processes: by the program, or by the handler of the
// signals that end it.
#include "helper_processes.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace view {

namespace {

constexpr int kStopTimeoutMs = 2000;  // Xvfb ends in well under this; then SIGKILL
constexpr int kStopPollMs = 5;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile sig_atomic_t runningServer = 0;
volatile sig_atomic_t runningWorker = 0;
bool handlerInstalled = false;

void Reap(pid_t process)
{
    while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The worker first: it must not see its display go while it still draws.
void EndOnSignal(int signal)
{
    pid_t worker = runningWorker, server = runningServer;
    runningWorker = runningServer = 0;
    if (worker)
        KillProcess(worker);
    if (server)
        StopProcess(server);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    for (int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

}  // namespace

void EndOnEndingSignals(Helper helper, pid_t process)
{
    (helper == Helper::kServer ? runningServer : runningWorker) = process;
    if (!handlerInstalled) {
        SetHandler(EndOnSignal);
        handlerInstalled = true;
    }
}

void RestoreEndingSignals()
{
    runningServer = runningWorker = 0;
    SetHandler(SIG_DFL);
    handlerInstalled = false;
}

bool IsEndingSignal(int signal)
{
    for (int ending : kEndingSignals)
        if (signal == ending)
            return true;
    return false;
}

void StopProcess(pid_t process)
{
    kill(process, SIGTERM);
    const timespec pause{0, kStopPollMs * 1000000L};
    for (int waited = 0; waited < kStopTimeoutMs; waited += kStopPollMs) {
        pid_t ended = waitpid(process, nullptr, WNOHANG);
        if (ended == process || (ended < 0 && errno != EINTR))
            return;
        nanosleep(&pause, nullptr);
    }
    KillProcess(process);
}

void KillProcess(pid_t process)
{
    kill(process, SIGKILL);
    Reap(process);
}

}  // namespace view
