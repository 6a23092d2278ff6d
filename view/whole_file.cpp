// A temporary file beside the target, with the permissions a new file
// gets, renamed over it.
#include "whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace view {

namespace {

// Writes the bytes to a new temporary file beside `path` (its name in
// `temporary`).
bool WriteTemporary(const std::string& path, const std::string& bytes, std::string* temporary, std::string* error)
{
    std::string pattern = path + ".XXXXXX";
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    *temporary = pattern;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    std::FILE* out = fdopen(descriptor, "wb");
    bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int writeErrno = errno;
    if (out && std::fclose(out) != 0 && written) {
        written = false;
        writeErrno = errno;
    } else if (!out) {
        close(descriptor);
    }
    if (!written) {
        std::remove(temporary->c_str());
        *error = "cannot write " + path + ": " + std::strerror(writeErrno);
    }
    return written;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error)
{
    std::string temporary;
    if (!WriteTemporary(path, bytes, &temporary, error))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace view
