// Mapping or reading a scene file.
#include "scene_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "no_throw.h"

namespace host::scene {

namespace {

constexpr std::size_t kReadChunkBytes = std::size_t{1} << 16;

// The rest of a stream of unknown size.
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
        if (!WithoutThrowing([&] { text->append(chunk, static_cast<std::size_t>(got)); })) {
            errno = ENOMEM;
            return false;
        }
    }
}

}  // namespace

SceneFile::~SceneFile()
{
    if (mapped_)
        munmap(const_cast<char*>(mapped_), size_);
}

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
    if (ok && S_ISREG(status.st_mode) && status.st_size > 0) {
        // Mapped whole and at once: the pages come from the page cache
        // without a copy, and none faults in later. (Like any mapping, it
        // assumes the file is not cut short while it is being read.)
        size_ = static_cast<std::size_t>(status.st_size);
        void* pages = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
        ok = pages != MAP_FAILED;
        mapped_ = ok ? static_cast<const char*>(pages) : nullptr;
    } else if (ok && !S_ISREG(status.st_mode)) {
        ok = ReadStream(file, &read_);
    }
    if (!ok)
        *problem = std::strerror(errno ? errno : EIO);
    close(file);
    return ok;
}

}  // namespace host::scene
