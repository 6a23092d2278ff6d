// The folder a run writes into. It is opened once, when a file selector
// names it ("Save as..." the folder of its file, "Select a directory..."
// the folder itself), and held until the run ends: every file the host
// makes, renames, reads or removes directly in it goes through that open
// folder, so a folder moved away and replaced (by a link to elsewhere) in
// the middle of a run cannot send the rest of the run's files elsewhere.
// It is also locked for the run, so that two runs into one folder take
// turns; the kernel releases the lock of a run that dies.
#pragma once

#include <string>

namespace host {

// How long a run waits for another run's lock on its folder by default.
constexpr double kDefaultOutputLockSeconds = 60;

// Sets how long a run waits for the lock (0: not at all); returns the
// limit it replaces.
double SetOutputLockTimeLimit(double seconds);

// Opens `folder` as the run's output folder, in place of the one before,
// and locks it, waiting for another run's lock as long as the limit allows
// (the UI's Note says whose run it waits for). False, with the reason kept
// for OutputFolderRefusal, when the lock was not had in time or the person
// asked to stop meanwhile; a folder that cannot be opened is no refusal
// (its writes fail by themselves).
bool TakeOutputFolder(const std::string& folder);

// Why the last TakeOutputFolder failed; empty after one that succeeded.
const std::string& OutputFolderRefusal();

// Lets go of the run's output folder and its lock. The host program does
// so once the run's files are in place; a process that runs commands
// itself (a test) holds the last one until its next selection, or until
// it calls this.
void ReleaseOutputFolder();

// True when `folder` names the run's output folder and the path now leads
// to another folder, or to none.
bool OutputFolderReplaced(const std::string& folder);

}  // namespace host
