// The work on outside input done in a child process of its own: OGRE
// trusts the files it loads and can die of a corrupt one (a segmentation
// fault in its skinning, a failed assertion, an exception thrown through
// its own code). The worker hands its result back; when it dies instead,
// the program learns how, and the last line OGRE logged, and carries on
// to end its display and say so.
#pragma once

#include <functional>
#include <string>

#include "view_result.h"

namespace view {

struct WorkerEnd {
    enum How {
        kFinished,     // the work returned, and its result is whole
        kNotStarted,   // no process for it: `detail` says why
        kKilled,       // by a signal: "signal 11, Segmentation fault" in `detail`
        kExitedEarly,  // exited without a whole result: "exit status 1" in `detail`
    } how = kNotStarted;
    std::string detail;
    std::string lastLogLine;  // the last non-empty line of OGRE's log, or ""
};

// The work gets the descriptor its OGRE log lines go to, one write each.
using Work = std::function<ViewResult(int logChannel)>;

// Runs `work` in a child process and waits for it. Ending signals that end
// the program end the worker first; a worker ended by one of them (Ctrl-C
// reaches the whole process group) ends the program the same way.
WorkerEnd RunInWorker(const Work& work, ViewResult* result);

}  // namespace view
