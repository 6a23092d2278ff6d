// The file mapped read-only and privately: nothing is ever written to it.
#include "mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace convert {

// Maps a whole regular file on Open and unmaps it on destruction; Release and LineOf work on that
// mapping in between. data_ and size_ describe it together, and an empty file leaves data_ null
// and size_ zero.
MappedFile::~MappedFile()
{
    if (data_ != nullptr)
        munmap(const_cast<char*>(data_), size_);
}

bool MappedFile::Open(const std::string& path, std::string* error)
{
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        close(descriptor);
        return false;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    // mmap rejects a length of zero, so an empty file opens successfully without a mapping.
    if (size_ > 0) {
        void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (mapped == MAP_FAILED) {
            *error = std::strerror(errno);
            size_ = 0;
            close(descriptor);
            return false;
        }
        data_ = static_cast<const char*>(mapped);
        madvise(mapped, size_, MADV_SEQUENTIAL);
    }
    // The mapping stays valid after its descriptor is closed.
    close(descriptor);
    return true;
}

void MappedFile::Release(std::size_t begin, std::size_t end) const
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded inwards to spare pages shared with neighbouring bytes: with 4096-byte pages, [100,
    // 9000) releases 4096 to 8192.
    std::size_t first = (begin + page - 1) / page * page, last = std::min(end, size_) / page * page;
    if (data_ != nullptr && first < last)
        madvise(const_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

std::uint64_t MappedFile::LineOf(std::uint64_t offset) const
{
    // Clamped, so an offset past the end counts every newline in the file.
    std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
    return 1 + static_cast<std::uint64_t>(std::count(data_, data_ + end, '\n'));
}

}  // namespace convert
