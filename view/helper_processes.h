// The processes umbrix-view runs beside itself: the Xvfb it renders on and
// the worker that loads and renders the input. The program ends each one
// as it finishes with it; when a signal ends the program (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT) a handler ends them first; when it is killed outright,
// the kernel ends them (each has a parent-death signal).
#pragma once

#include <sys/types.h>

namespace view {

enum class Helper { kServer, kWorker };

// The handler of the ending signals ends `process` too (0: no such helper
// any more): the worker at once (SIGKILL), the server as StopProcess does.
// The first call installs the handler.
void EndOnEndingSignals(Helper helper, pid_t process);

// Gives the ending signals their default action again: for a child, which
// must not run its parent's handler.
void RestoreEndingSignals();

// SIGINT, SIGTERM, SIGHUP or SIGQUIT: the signals that end a program.
bool IsEndingSignal(int signal);

// Asks `process` (a child) to end with SIGTERM, kills it when it has not
// ended within a short while, and reaps it. Async-signal-safe.
void StopProcess(pid_t process);

// Kills `process` (a child) and reaps it. Async-signal-safe.
void KillProcess(pid_t process);

}  // namespace view
