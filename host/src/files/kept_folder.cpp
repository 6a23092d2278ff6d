// Making and removing the folders that documents keep.
#include "kept_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/write_all.h"

namespace host {

namespace {

// Gives a document a uniquely named folder, fills it with files and takes it down again. The path
// MakeKeptFolder returns is what the other two functions expect as `folder`; making and writing
// report a reason, removal stays silent.
constexpr const char* kDefaultTemporaryFolder = "/tmp";
constexpr const char* kFolderPattern = "/umbrix-document-XXXXXX";
constexpr mode_t kFilePermissions = 0644;

std::string TemporaryFolder()
{
    const char* configured = std::getenv("TMPDIR");
    return configured != nullptr && *configured != '\0' ? configured : kDefaultTemporaryFolder;
}

}  // namespace

std::string MakeKeptFolder(std::string* problem)
{
    std::string pattern = TemporaryFolder() + kFolderPattern;
    // mkdtemp overwrites the trailing X's in place, so `pattern` then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        *problem = std::strerror(errno);
        return {};
    }
    return pattern;
}

bool WriteKeptFile(const std::string& folder, std::string_view name, std::string_view bytes, std::string* problem)
{
    const std::string path = folder + "/" + std::string(name);
    // O_EXCL makes an existing name an error instead of overwriting it.
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFilePermissions);
    bool ok = file >= 0 && WriteAll(file, bytes.data(), bytes.size());
    // WriteAll leaves errno at 0 when a write took nothing; EIO stands in then.
    if (!ok)
        *problem = std::strerror(errno != 0 ? errno : EIO);
    // close can report a delayed write error; testing `ok` keeps an earlier reason.
    if (file >= 0 && close(file) != 0 && ok) {
        *problem = std::strerror(errno);
        ok = false;
    }
    // A descriptor means this call created the file, so an older one of that name is never
    // removed.
    if (!ok && file >= 0)
        unlink(path.c_str());
    return ok;
}

void RemoveKeptFolder(const std::string& folder)
{
    // No allocation on the way: this runs while a document is released.
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return;
    while (dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
    rmdir(folder.c_str());
}

}  // namespace host
