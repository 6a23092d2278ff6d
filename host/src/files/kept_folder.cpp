// Making and removing the folders that documents keep.
#include "kept_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/temporary_folder.h"
#include "files/write_all.h"

namespace host {

namespace {

constexpr mode_t kFilePermissions = 0644;

}  // namespace

std::string MakeKeptFolder(std::string* problem)
{
    return MakeTemporaryFolder(kDocumentFolder, problem);
}

bool WriteKeptFile(const std::string& folder, std::string_view name, std::string_view bytes, std::string* problem)
{
    const std::string path = folder + "/" + std::string(name);
    // O_EXCL fails on an entry already there, even a symbolic link; `file` then stays negative, so
    // the unlink below cannot remove what another call made.
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFilePermissions);
    bool ok = file >= 0 && WriteAll(file, bytes.data(), bytes.size());
    if (!ok)
        *problem = std::strerror(errno != 0 ? errno : EIO);
    // Some write errors show up only at close, so its result counts too; testing `ok` last still
    // closes after a failed write but keeps that first reason.
    if (file >= 0 && close(file) != 0 && ok) {
        *problem = std::strerror(errno);
        ok = false;
    }
    if (!ok && file >= 0)
        unlink(path.c_str());
    return ok;
}

void RemoveKeptFolder(const std::string& folder)
{
    RemoveTemporaryFolder(folder);
}

}  // namespace host
