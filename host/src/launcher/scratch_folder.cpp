// The folder a conversion runs in, and how its outputs replace the files
// beside the original: never in place, so that a program that fails, hangs
// or is stopped halfway leaves every earlier file as it was. Beside the
// file, the input costs a link instead of a copy and the outputs a rename.
#include "scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "fault_injection.h"
#include "files/folder_entry.h"
#include "files/temporary_file.h"
#include "files/temporary_folder.h"
#include "files/temporary_names.h"
#include "files/write_all.h"

namespace host {
namespace {

constexpr const char* kOutputLogName = "converter-output.log";
constexpr const char* kLogSuffix = ".log";
constexpr std::size_t kCopyChunkBytes = 1 << 20;
// A folder open in this process, by its descriptor: the program started
// from it inherits the descriptor until it runs, so the path holds for its
// working folder too.
constexpr const char* kOwnDescriptors = "/proc/self/fd/";

std::string Reason(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

bool IsLog(const std::string& name)
{
    const std::size_t suffix = std::strlen(kLogSuffix);
    return name.size() > suffix && name.compare(name.size() - suffix, suffix, kLogSuffix) == 0;
}

std::string BaseName(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a link cannot be made but a copy can: another file system, one
// without hard links, a file with links enough, or one the kernel's
// protection of links keeps from being linked by this user.
bool LinkCannotBeMade(int error)
{
    return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

// Copies the rest of `from` into `to`: in the kernel where it can, else
// through a buffer. False with errno set.
bool CopyBytes(int from, int to)
{
    for (;;) {
        ssize_t copied = copy_file_range(from, nullptr, to, nullptr, kCopyChunkBytes, 0);
        if (copied == 0)
            return true;
        if (copied > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return false;
        break;  // not between these files: copy through a buffer
    }
    std::string buffer(kCopyChunkBytes, '\0');
    for (;;) {
        ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got)))
            return false;
    }
}

// Copies `source` into a temporary file beside `target` (one of the host's
// own, which a termination removes and a later run sweeps) that then takes
// the target's name; the temporary file is gone whatever happens.
bool CopyInPlace(const std::string& source, const std::string& target, std::string* error)
{
    int from = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        *error = Reason("cannot read " + source, errno);
        return false;
    }
    TemporaryFile part;
    std::string refused = part.Create(target);
    if (!refused.empty()) {
        *error = "cannot write " + target + ": " + refused;
        close(from);
        return false;
    }
    bool ok = CopyBytes(from, part.Descriptor());
    int reason = ok ? 0 : errno;
    close(from);
    if (ok)
        reason = part.Commit();
    if (reason == 0)
        return true;
    *error = Reason("cannot write " + target, reason);
    return false;
}

}  // namespace

ScratchFolder::~ScratchFolder()
{
    if (!path_.empty()) {
        if (!keep_) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
        ReleaseTemporaryFolder(path_);
    }
    if (fileFolder_ >= 0)
        close(fileFolder_);
}

bool ScratchFolder::Prepare(const std::string& file, std::string* error, const std::string& inputName)
{
    inputName_ = inputName.empty() ? BaseName(file) : inputName;
    // Read where the host wrote it: in the run's output folder as opened.
    FolderEntry input(file);
    if (input.Folder() < 0) {
        *error = Reason("cannot read " + file, input.Error());
        return false;
    }
    if (!MakeBeside(file))
        return MakeBelowTemporaryFolder(error) && CopyInput(file, input, error);
    const std::string inside = path_ + "/" + inputName_;
    const bool refused = ShouldFail(Fault::hardLink);
    if (!refused && linkat(input.Folder(), input.Name().c_str(), AT_FDCWD, inside.c_str(), 0) == 0) {
        linked_ = stat(inside.c_str(), &linkedInput_) == 0;
        return true;
    }
    if (!refused && !LinkCannotBeMade(errno)) {
        *error = Reason("cannot link " + file + " into " + path_, errno);
        return false;
    }
    return CopyInput(file, input, error);
}

// A hidden folder beside the file; false where the file's folder takes
// none (then the system's temporary folder serves). It is reached through
// the descriptor of the file's folder as the run opened it, so that it
// stays inside that folder (and the program's working folder with it)
// when the folder's path is moved or replaced meanwhile.
bool ScratchFolder::MakeBeside(const std::string& file)
{
    if (ShouldFail(Fault::scratchBeside))
        return false;
    fileFolder_ = OpenFolder(FolderPart(file));
    if (fileFolder_ < 0)
        return false;
    std::string problem;
    path_ = MakeTemporaryFolderIn(kOwnDescriptors + std::to_string(fileFolder_), kConvertFolderBeside, &problem);
    beside_ = !path_.empty();
    if (beside_) {
        shownPath_ = FolderPart(file) + "/" + LastComponent(path_);
    } else {
        close(fileFolder_);
        fileFolder_ = -1;
    }
    return beside_;
}

bool ScratchFolder::MakeBelowTemporaryFolder(std::string* error)
{
    std::string problem;
    path_ = MakeTemporaryFolder(kConvertFolder, &problem);
    if (path_.empty())
        *error = "cannot make a scratch folder like " + SystemTemporaryFolder() + "/" +
                 TemporaryTemplate(kConvertFolder) + ": " + problem;
    return !path_.empty();
}

bool ScratchFolder::CopyInput(const std::string& file, const FolderEntry& input, std::string* error)
{
    int from = openat(input.Folder(), input.Name().c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        *error = Reason("cannot read " + file, errno);
        return false;
    }
    const std::string copy = path_ + "/" + inputName_;
    int to = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = to >= 0 && CopyBytes(from, to);
    int copyError = errno;
    close(from);
    if (to >= 0 && close(to) != 0 && ok) {
        ok = false;
        copyError = errno;
    }
    if (!ok)
        *error = Reason("cannot copy " + file + " into " + path_, copyError);
    return ok;
}

std::string ScratchFolder::OutputLogPath() const
{
    return path_ + "/" + kOutputLogName;
}

bool ScratchFolder::InputChanged() const
{
    struct stat now {};
    if (!linked_ || stat((path_ + "/" + inputName_).c_str(), &now) != 0 || now.st_ino != linkedInput_.st_ino ||
        now.st_dev != linkedInput_.st_dev)
        return false;  // not linked, or unlinked or replaced: the original was not written
    return now.st_size != linkedInput_.st_size || now.st_mtim.tv_sec != linkedInput_.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != linkedInput_.st_mtim.tv_nsec;
}

std::vector<std::string> ScratchFolder::WrittenFiles() const
{
    std::vector<std::string> names;
    DIR* folder = opendir(path_.c_str());
    if (folder == nullptr)
        return names;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == inputName_ || IsLog(name))
            continue;
        struct stat info {};
        if (lstat((path_ + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    return names;
}

bool ScratchFolder::PutInPlace(const std::vector<std::string>& names, const std::string& folder,
                               std::string* error)
{
    // The run's output folder as it was opened, when `folder` names it.
    const int into = OpenFolder(folder);
    if (into < 0) {
        *error = Reason("cannot write into " + folder, errno);
        return false;
    }
    bool ok = true;
    for (const std::string& name : names) {
        const std::string source = path_ + "/" + name, target = folder + "/" + name;
        if (renameat(AT_FDCWD, source.c_str(), into, name.c_str()) == 0)
            continue;
        if (errno != EXDEV) {
            *error = Reason("cannot write " + target, errno);
            ok = false;
            break;
        }
        if (!CopyInPlace(source, target, error)) {
            ok = false;
            break;
        }
    }
    close(into);
    return ok;
}

void ScratchFolder::KeepLogs()
{
    keep_ = true;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_, error)) {
        if (IsLog(entry.path().filename().string()) && entry.is_regular_file(error))
            continue;
        std::filesystem::remove_all(entry.path(), error);
    }
    if (beside_)
        MoveLogsBelowTemporaryFolder();
}

// The logs leave the file's folder for a folder of their own; where none
// can be made they stay beside the file.
void ScratchFolder::MoveLogsBelowTemporaryFolder()
{
    std::string problem;
    const std::string kept = MakeTemporaryFolder(kConvertFolder, &problem);
    if (kept.empty()) {
        ReleaseTemporaryFolder(path_);
        path_ = shownPath_;  // kept beside the file, named as the person knows it
        return;
    }
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_, error)) {
        const std::string name = entry.path().filename().string(), to = kept + "/" + name;
        if (rename(entry.path().c_str(), to.c_str()) != 0)
            std::filesystem::copy_file(entry.path(), to, error);
    }
    std::filesystem::remove_all(path_, error);
    ReleaseTemporaryFolder(path_);
    path_ = kept;
    beside_ = false;
}

}  // namespace host
