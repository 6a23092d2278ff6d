// Folders the host keeps for a document's own files (images that an
// imported file holds inside it): made fresh below the system's temporary
// folder (temporary_folder.h: held while this process lives, removed by a
// termination signal, swept when a killed run left one), removed with
// their files when the document goes.
#pragma once

#include <string>
#include <string_view>

namespace host {

// A new, empty folder that only this process uses; "" with the reason in
// `problem` when none could be made.
std::string MakeKeptFolder(std::string* problem);

// Writes `bytes` as the new file `name` inside `folder`; false with the
// reason in `problem` when it is not whole on disk (nothing is left then).
bool WriteKeptFile(const std::string& folder, std::string_view name, std::string_view bytes, std::string* problem);

// Removes the files directly inside `folder`, then the folder itself. A
// folder that is not there any more is no fault.
void RemoveKeptFolder(const std::string& folder);

}  // namespace host
