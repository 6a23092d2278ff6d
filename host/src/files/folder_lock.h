// Runs into one folder take turns: each holds an exclusive lock (flock) on
// the open folder itself, which leaves no file behind and which the kernel
// releases when the run's process ends, however it ends.
#pragma once

#include <string>

namespace host {

// Locks the folder open as `folder` (shown to the person as `shown`),
// waiting up to `seconds` for the run that holds it, saying once through
// the UI's Note whose run that is. False with the reason when the time ran
// out or the person asked to stop; a file system without such locks is
// taken as unlocked.
bool LockFolder(int folder, const std::string& shown, double seconds, std::string* refusal);

// Who holds the lock on the folder open as `folder`, as the kernel lists
// it: "process 1234 (umbrix, started 2024-05-01 12:00:03)"; "another
// process" when it does not say.
std::string LockHolder(int folder);

}  // namespace host
