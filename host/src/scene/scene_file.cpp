// Reading a scene file.
#include "scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "memory/no_throw.h"

namespace host::scene {

namespace {

constexpr std::size_t kReadChunkBytes = std::size_t{1} << 16;
// A pipe's text is read up to this size; a larger one is refused rather than
// read until memory runs out.
constexpr std::size_t kMaxStreamBytes = std::size_t{1} << 30;

// The rest of a stream of unknown size, up to kMaxStreamBytes.
bool ReadStream(int file, std::string* text)
{
    char chunk[kReadChunkBytes];
    for (;;) {
        ssize_t got = read(file, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (text->size() + static_cast<std::size_t>(got) > kMaxStreamBytes) {
            errno = EFBIG;
            return false;
        }
        if (!WithoutThrowing([&] { text->append(chunk, static_cast<std::size_t>(got)); })) {
            errno = ENOMEM;
            return false;
        }
    }
}

// A regular file of `size` bytes, read straight into `text`. A file that
// another program cuts short meanwhile gives what was there.
bool ReadRegular(int file, std::size_t size, std::string* text)
{
    if (!WithoutThrowing([&] { text->resize(size); })) {
        errno = ENOMEM;
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = read(file, text->data() + done, size - done);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    text->resize(done);
    return true;
}

}  // namespace

bool SceneFile::Open(const std::string& path, std::string* problem)
{
    errno = 0;
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool ok = fstat(file, &status) == 0;
    if (ok && S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        ok = false;
    }
    // A device (/dev/zero) or socket has no end to read to.
    if (ok && !S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        close(file);
        *problem = "not a regular file or a pipe";
        return false;
    }
    // Read, not mapped: a mapped file that another program cuts short would
    // end this one with SIGBUS.
    if (ok && S_ISREG(status.st_mode))
        ok = ReadRegular(file, static_cast<std::size_t>(status.st_size), &read_);
    else if (ok)
        ok = ReadStream(file, &read_);
    if (!ok)
        *problem = std::strerror(errno ? errno : EIO);
    close(file);
    return ok;
}

}  // namespace host::scene
