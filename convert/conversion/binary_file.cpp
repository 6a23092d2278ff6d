// A write-only OGRE stream over a file descriptor, buffered, that keeps
// the first write error instead of losing it (OGRE's serializers do not
// look at what a write returns).
#include "binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace convert {
namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
// Short, so that a target name near the file system's limit still gets one.
constexpr const char* kTemporaryPattern = ".umbrix-convert-XXXXXX";
constexpr mode_t kCreatedMode = 0666;

// Collects small writes in one buffer and passes them to the descriptor, which it does not own.
// Nothing here flushes on destruction, so close() must be called before Failure() is asked and
// before the descriptor is closed.
class FileOutputStream : public Ogre::DataStream {
public:
    explicit FileOutputStream(int descriptor)
        : Ogre::DataStream(WRITE), descriptor_(descriptor), buffer_(new char[kBufferBytes])
    {
    }
    size_t read(void*, size_t) override { return 0; }
    // Called for every few bytes the serializer writes: kept short.
    size_t write(const void* data, size_t count) override
    {
        // Flushing first keeps the bytes in order. A block of kBufferBytes or more then finds the
        // buffer empty and can go straight to the file.
        if (filled_ + count > kBufferBytes)
            Flush();
        if (count >= kBufferBytes) {
            WriteOut(static_cast<const char*>(data), count);
        } else {
            std::memcpy(buffer_.get() + filled_, data, count);
            filled_ += count;
        }
        written_ += count;
        return count;
    }
    void skip(long count) override { seek(static_cast<size_t>(static_cast<long>(written_) + count)); }
    void seek(size_t position) override
    {
        // Buffered bytes belong at the old position, so they go out before the move. From then on
        // written_ is a position, not a total.
        Flush();
        if (lseek(descriptor_, static_cast<off_t>(position), SEEK_SET) < 0)
            Fail(errno);
        written_ = position;
    }
    size_t tell() const override { return written_; }
    bool eof() const override { return false; }
    void close() override { Flush(); }

    // 0, or the errno of the first failure.
    int Failure() const { return failure_; }

private:
    void Flush()
    {
        // After a failure WriteOut does nothing, but the buffer is still emptied, so the copy in
        // write() stays within its bounds.
        WriteOut(buffer_.get(), filled_);
        filled_ = 0;
    }
    void WriteOut(const char* data, size_t count)
    {
        while (count > 0 && failure_ == 0) {
            ssize_t done = ::write(descriptor_, data, count);
            if (done < 0 && errno == EINTR)
                continue;
            // A write may take only part of the data, hence the loop; 0 bytes counts as EIO, or
            // the loop might not end.
            if (done <= 0) {
                Fail(done < 0 ? errno : EIO);
                return;
            }
            data += done;
            count -= static_cast<size_t>(done);
        }
    }
    void Fail(int error)
    {
        if (failure_ == 0)
            failure_ = error;
    }

    int descriptor_;
    std::unique_ptr<char[]> buffer_;
    size_t filled_ = 0;
    size_t written_ = 0;
    int failure_ = 0;
};

// "a.mesh" gives ".", "/a.mesh" gives "/", "out/a.mesh" gives "out".
std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// umask can be read only by setting it, so it is put back at once. With a mask of 022 the result
// is 0644.
mode_t CreatedMode()
{
    mode_t mask = umask(0);
    umask(mask);
    return kCreatedMode & ~mask;
}

}  // namespace

bool WriteBinaryFile(const std::string& path, const std::function<void(const Ogre::DataStreamPtr&)>& serialize,
                     std::string* error)
{
    // In the target's own folder, because rename works only within one file system.
    std::string temporary = FolderOf(path) + "/" + kTemporaryPattern;
    int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        *error = "cannot write into " + FolderOf(path) + ": " + std::strerror(errno);
        return false;
    }
    // mkostemp creates the file for its owner alone (0600), so the usual mode is set here.
    int failure = fchmod(descriptor, CreatedMode()) == 0 ? 0 : errno;
    auto stream = std::make_shared<FileOutputStream>(descriptor);
    try {
        serialize(stream);
        stream->close();
    } catch (...) {
        // Whatever the serializer throws goes on to the caller once the temporary file has been
        // dealt with.
        close(descriptor);
        unlink(temporary.c_str());
        throw;
    }
    if (failure == 0)
        failure = stream->Failure();
    // Closing can report a write error that came late, so the rename waits for it.
    if (close(descriptor) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && rename(temporary.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure == 0)
        return true;
    unlink(temporary.c_str());
    *error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
}

}  // namespace convert
