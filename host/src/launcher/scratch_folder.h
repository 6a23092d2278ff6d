// The folder a conversion runs in, one of the host's temporary folders
// (temporary_folder.h): made fresh beside the file to convert, on the
// file's own file system, with the file hard-linked into it where it can,
// else below the system's temporary folder with a copy of the file; what
// the program writes there is put in place beside the original only when
// it is whole, and the folder goes away afterwards except for the logs of
// a failed run, which are kept below the system's temporary folder.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "files/folder_entry.h"

namespace host {

class ScratchFolder {
public:
    ScratchFolder() = default;
    // Removes the folder and everything in it, unless Keep was called.
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes the folder and gives it `file` under its own name (or under
    // `inputName`, where that is given): a hard link (never a symbolic one)
    // where the folder lies beside the file and the file system allows,
    // else a copy; false with the reason.
    bool Prepare(const std::string& file, std::string* error, const std::string& inputName = "");

    const std::string& Path() const { return path_; }
    // The input's name inside the folder.
    const std::string& InputName() const { return inputName_; }
    // Where the program's output is recorded.
    std::string OutputLogPath() const;

    // Whether the program wrote into the file it was given, which, linked,
    // is the original itself.
    bool InputChanged() const;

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

    // Keeps the logs only, everything else is removed; the logs of a folder
    // beside the file go to a folder of their own below the system's
    // temporary folder, which Path() then names.
    void KeepLogs();

private:
    bool MakeBeside(const std::string& file);
    bool MakeBelowTemporaryFolder(std::string* error);
    bool CopyInput(const std::string& file, const FolderEntry& input, std::string* error);
    void MoveLogsBelowTemporaryFolder();

    std::string path_;
    std::string inputName_;
    bool beside_ = false;         // the folder lies beside the file
    int fileFolder_ = -1;         // then the file's folder as the run opened it
    std::string shownPath_;       // and the folder as the person knows it
    bool linked_ = false;         // the input is the original, hard-linked
    struct stat linkedInput_ {};  // as it was when linked
    bool keep_ = false;
};

}  // namespace host
