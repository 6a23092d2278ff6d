// The folder a conversion runs in: made fresh below the system's temporary
// folder (one of the host's temporary folders, temporary_folder.h), holding
// a copy of the file to convert; what the program writes
// there is put in place beside the original only when it is whole, and the
// folder goes away afterwards except for the logs of a failed run.
#pragma once

#include <string>
#include <vector>

namespace host {

class ScratchFolder {
public:
    ScratchFolder() = default;
    // Removes the folder and everything in it, unless Keep was called.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes the folder ($TMPDIR, else /tmp) and copies `file` into it under
    // its own name; false with the reason.
    bool Prepare(const std::string& file, std::string* error);

    const std::string& Path() const { return path_; }
    // The copy's name inside the folder.
    const std::string& InputName() const { return inputName_; }
    // Where the program's output is recorded.
    std::string OutputLogPath() const;

    // The regular files the program wrote into the folder: all but the
    // input's copy and the logs (names ending in ".log").
    std::vector<std::string> WrittenFiles() const;

    // Moves each of `names` over the file of the same name in `folder` (the
    // run's output folder as it was opened, when `folder` names it): a
    // rename when both lie on one file system, else a copy into one of the
    // host's temporary files there (temporary_file.h) renamed in place.
    // Each target either stays as it was or is the whole new file. False
    // with the reason at the first that fails.
    bool PutInPlace(const std::vector<std::string>& names, const std::string& folder, std::string* error);

    // Keeps the folder with its logs only; everything else in it is removed.
    void KeepLogs();

private:
    std::string path_;
    std::string inputName_;
    bool keep_ = false;
};

}  // namespace host
