// Folders of the host's own below the system's temporary folder (a
// document's images, a conversion's scratch folder) or beside a target (a
// conversion's scratch folder on the file's own file system): each is
// held, locked, while this process uses it; a termination signal removes
// every one held with its files, and the first such folder a run makes in
// a folder sweeps away the ones of that place that killed runs left behind
// (the user's own, unlocked, unchanged for an hour, and not kept with a
// failure's logs).
#pragma once

#include <string>

#include "files/temporary_names.h"

namespace host {

// A new, empty folder named as `name` says (a folder of
// TemporaryPlace::systemTemporary), held; "" with the reason in `problem`
// when none could be made.
std::string MakeTemporaryFolder(const TemporaryName& name, std::string* problem);

// The same in `folder`, for a name of TemporaryPlace::besideTarget.
std::string MakeTemporaryFolderIn(const std::string& folder, const TemporaryName& name, std::string* problem);

// Stops holding `path`: it stays as it is (kept on purpose) or its owner
// has removed it.
void ReleaseTemporaryFolder(const std::string& path);

// Removes the files directly inside `path`, then the folder itself, and
// stops holding it. A folder that is not there any more is no fault. It
// allocates nothing, as it runs while a document is released.
void RemoveTemporaryFolder(const std::string& path);

// For the handler of a termination signal: removes every held folder with
// the files directly inside it, using only async-signal-safe calls.
void RemoveTemporaryFoldersNow();

}  // namespace host
