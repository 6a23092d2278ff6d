// How the host meets signals: Ctrl-C asks the running command to stop,
// termination removes the run's temporary files first, and a closed pipe
// or a file-size limit fails the write instead of ending the program.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "break_request.h"

namespace host {

// Installs the host program's handling for the whole run:
// - SIGINT (Ctrl-C) sets the break request that GeTestBreak reports: the
//   command stops at its next check, files being written fail as
//   interrupted; a second SIGINT ends the program as SIGTERM does;
// - SIGTERM and SIGHUP remove the named temporary files of the writes in
//   progress, end the launched program's group, remove the host's
//   temporary folders (its scratch folder, the documents' image folders)
//   and end the program by the same signal;
// - SIGPIPE and SIGXFSZ are ignored: the write fails with EPIPE or EFBIG
//   and is reported like any other failed write.
void InstallSignalHandling();


// The process group of the program the launcher runs (0: none), which a
// termination of the host ends with it.
void NoteRunningGroup(pid_t group);

// Holds back SIGINT, SIGTERM and SIGHUP while it lives: a program started
// and noted meanwhile is never running unnoted when the handler runs (the
// signal waits until the group is noted). Previous() is the mask the
// program itself is to start with.
class HandledSignalsHeld {
public:
    HandledSignalsHeld();
    ~HandledSignalsHeld();
    HandledSignalsHeld(const HandledSignalsHeld&) = delete;
    HandledSignalsHeld& operator=(const HandledSignalsHeld&) = delete;
    const sigset_t& Previous() const { return previous_; }

private:
    sigset_t previous_;
};

}  // namespace host
