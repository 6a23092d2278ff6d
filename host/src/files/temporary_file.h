// The file a write goes to until it is whole: made in the target's folder,
// unnamed (O_TMPFILE) where the file system allows, so that not even a
// killed program leaves it behind; elsewhere under a hidden name that a
// termination signal removes and that a later run into the folder sweeps
// away once no live writer holds it. Commit puts it at the target's name,
// replacing whatever entry is there (a link is replaced, never followed).
#pragma once

#include <sys/types.h>

#include <string>

namespace host {

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() { Discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the temporary file for `target` (in the run's output folder as
    // it was opened, when the target lies in it). The new file gets the
    // permissions of a regular file it replaces, less any set-user,
    // set-group or sticky bit, else 0666 less the umask.
    // An existing directory or device at the target is refused, as is a
    // regular file that writing in place would not be allowed to change or
    // that the host keeps for itself (ReserveFile). Empty, or the reason.
    std::string Create(const std::string& target);
    // The descriptor to write to; -1 when none.
    int Descriptor() const { return fd_; }
    // Closes the file and gives it the target's name; 0 or the reason (the
    // file is then discarded).
    int Commit();
    // As Commit, but the file stays open for writing on: a new descriptor
    // of it, or -1 with the reason in `reason`.
    int CommitKeepingOpen(int* reason);
    // Closes and removes the file; the target stays as it was.
    void Discard();

private:
    std::string Prepare(const std::string& target);
    int CreateUnnamed(mode_t permissions);
    int CreateNamed(mode_t permissions);
    int LinkUnnamed();
    void ForgetName();

    int folder_ = -1;       // the target's folder, held open so it cannot change meanwhile
    std::string base_;      // the target's last path component
    std::string name_;      // the temporary name in the folder; empty while unnamed
    int fd_ = -1;           // written to; closed first at Commit, to see its errors
    int hold_ = -1;         // the same open file, holding the lock and linking an unnamed file
    int slot_ = -1;         // the entry in the list of names a termination signal removes
};

// Removes the named temporary files of every write in progress: for the
// handler of a termination signal, so it uses only async-signal-safe calls.
void RemoveTemporaryFilesNow();

}  // namespace host
