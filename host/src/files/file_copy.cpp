// GeFCopyFile: a file copied through the host's own file, so that the copy
// replaces its destination only when it is whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>

#include "c4d_file.h"

namespace {

constexpr std::size_t kCopyChunkBytes = 1 << 16;

class SourceFile {
public:
    // Not blocking, so that a FIFO is refused instead of waited on; a
    // regular file reads the same either way.
    explicit SourceFile(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))
    {
    }
    ~SourceFile()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    bool IsRegular() const
    {
        struct stat info {};
        return fd_ >= 0 && fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
    }
    // Bytes read into `chunk`; 0 at the end, -1 on failure.
    ssize_t Read(char* chunk, std::size_t size)
    {
        for (;;) {
            ssize_t got = read(fd_, chunk, size);
            if (got >= 0 || errno != EINTR)
                return got;
        }
    }

private:
    int fd_;
};

bool CopyInto(SourceFile& source, BaseFile* destination)
{
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kCopyChunkBytes]);
    if (!chunk)
        return false;
    for (;;) {
        ssize_t got = source.Read(chunk.get(), kCopyChunkBytes);
        if (got == 0)
            return true;
        if (got < 0 || !destination->WriteBytes(chunk.get(), static_cast<LONG>(got)))
            return false;
    }
}

}  // namespace

Bool GeFCopyFile(const Filename& source, const Filename& destination, LONG flags)
{
    if (GeFExist(destination, 1))
        return 0;
    if ((flags & GE_FCOPY_OVERWRITE) == 0 && GeFExist(destination))
        return 0;
    SourceFile input(source.GetString().Utf8());
    if (!input.IsRegular())
        return 0;
    BaseFile* output = BaseFile::Alloc();
    if (output == nullptr)
        return 0;
    bool copied = output->Open(destination, GE_WRITE, FILEDIALOG_NONE, GeGetByteOrder()) && CopyInto(input, output);
    if (!copied)
        output->Abandon();
    copied = output->Close() && copied;
    BaseFile::Free(output);
    return copied;
}
