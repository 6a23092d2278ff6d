// The host's binary file: buffered writes into a temporary file in the
// target's folder that takes the target's name only when every write
// succeeded, reads of regular files with bounds checks, a sticky first
// failure reported once, and progress. Once the person has asked to stop
// (Ctrl-C), writes fail as interrupted, so nothing more is put in place.
//
// Injected faults: Fault::fileOpen at each Open, Fault::fileWrite at each
// system write of the buffer (a flush, including the last one at Close, or
// one bulk write that bypasses the buffer), Fault::fileClose at each Close
// of a file opened for writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "c4d_file.h"
#include "c4d_gui.h"
#include "fault_injection.h"
#include "files/folder_entry.h"
#include "files/temporary_file.h"
#include "host_ui.h"
#include "memory/no_throw.h"
#include "break_request.h"

namespace {

// Writes are collected up to this size before one system write.
constexpr std::size_t kWriteBufferBytes = 1 << 20;
// Blocks this large go to the file as they are, without a copy into the buffer.
constexpr std::size_t kDirectWriteBytes = kWriteBufferBytes / 4;
constexpr std::size_t kLongBytes = 4;
constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kInterrupted = "interrupted";
constexpr const char* kNotWritten = "was not written";
constexpr const char* kGivenUp = "given up before it was whole";

// The shift picks which byte of the value lands at position i. The value 1 gives 00 00 00 01 in
// BYTEORDER_MOTOROLA order (shifts 24, 16, 8, 0) and 01 00 00 00 in BYTEORDER_INTEL order (shifts
// 0, 8, 16, 24). The work is done on the unsigned type so that negative values keep their bit
// pattern.
void EncodeLong(LONG value, LONG byteOrder, unsigned char* bytes)
{
    ULONG bits = static_cast<ULONG>(value);
    for (std::size_t i = 0; i < kLongBytes; ++i) {
        std::size_t shift = byteOrder == BYTEORDER_INTEL ? 8 * i : 8 * (kLongBytes - 1 - i);
        bytes[i] = static_cast<unsigned char>(bits >> shift);
    }
}

// Must use the same shifts as EncodeLong, so that a value written and read in the same byte order
// comes back unchanged.
LONG DecodeLong(const unsigned char* bytes, LONG byteOrder)
{
    ULONG bits = 0;
    for (std::size_t i = 0; i < kLongBytes; ++i) {
        std::size_t shift = byteOrder == BYTEORDER_INTEL ? 8 * i : 8 * (kLongBytes - 1 - i);
        bits |= static_cast<ULONG>(bytes[i]) << shift;
    }
    return static_cast<LONG>(bits);
}

}  // namespace

class BaseFile::Impl {
public:
    // Destroying a file still open for writing closes it, which puts it in place if nothing
    // failed. A caller that wants the target left alone has to call Abandon first.
    ~Impl() { Close(); }

    bool Open(const std::string& path, LONG mode, LONG errorDialog, LONG byteOrder);
    bool Close();
    void Abandon()
    {
        // A write given up before anything failed is a file the command
        // meant to write and did not: a failure of the run.
        if (mode_ == Mode::write && !failed_)
            NoteGivenUp();
        Discard();
        buffer_.reset();
        mode_ = Mode::none;
        opened_ = false;
    }

    bool Write(const void* data, std::size_t count)
    {
        if (mode_ != Mode::write || failed_)
            return false;
        if (count == 0)
            return true;
        // The remaining space cannot underflow because used_ never exceeds the buffer size. With
        // 1,048,000 bytes collected, 576 are free, so a block of 1,000 goes to WriteLarge even
        // though it is small.
        if (count < kDirectWriteBytes && count <= kWriteBufferBytes - used_) {
            std::memcpy(buffer_.get() + used_, data, count);
            used_ += count;
            return true;
        }
        return WriteLarge(data, count);
    }
    bool WriteLong(LONG value)
    {
        unsigned char bytes[kLongBytes];
        EncodeLong(value, byteOrder_, bytes);
        return Write(bytes, kLongBytes);
    }
    bool Read(void* data, std::size_t count);
    bool ReadLong(LONG* value);
    bool ReadString(String* value);
    // Marks the file failed (reporting it once); always false.
    bool FailBecause(const std::string& reason)
    {
        Fail(reason);
        return false;
    }
    bool IsOk() const { return opened_ && !failed_; }
    bool Writing() const { return mode_ == Mode::write; }
    LONG Length() const
    {
        // Bytes still in the buffer count as written, so the length is right between flushes. The
        // result is -1 when no file is open or the length does not fit a LONG.
        std::uint64_t length = mode_ == Mode::read ? readSize_ : written_ + used_;
        if (mode_ == Mode::none || length > static_cast<std::uint64_t>(std::numeric_limits<LONG>::max()))
            return -1;
        return static_cast<LONG>(length);
    }

private:
    enum class Mode { none, read, write };

    bool OpenChecked(LONG mode);
    bool OpenForReading();
    bool OpenForWriting();
    bool WriteLarge(const void* data, std::size_t count);
    bool Flush();
    bool WriteAll(const char* data, std::size_t count);
    void Fail(const std::string& reason);
    void NoteGivenUp();
    void FailWithErrno(int error) { Fail(std::strerror(error)); }
    void Discard();

    std::string path_;  // as given, for reports
    host::TemporaryFile temporary_;
    Mode mode_ = Mode::none;
    LONG errorDialog_ = FILEDIALOG_NONE;
    LONG byteOrder_ = BYTEORDER_MOTOROLA;
    int fd_ = -1;
    bool opened_ = false;
    bool failed_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t progressReported_ = 0;
    std::uint64_t readSize_ = 0;
    std::uint64_t readPosition_ = 0;
    std::uint64_t messagesAtOpen_ = 0;  // message boxes shown before the file was opened
};

bool BaseFile::Impl::Open(const std::string& path, LONG mode, LONG errorDialog, LONG byteOrder)
{
    Close();
    path_ = path;
    errorDialog_ = errorDialog;
    byteOrder_ = byteOrder;
    failed_ = false;
    messagesAtOpen_ = host::MessagesShown();
    // Set before any failure, so that its report names the right action.
    mode_ = mode == GE_WRITE ? Mode::write : Mode::read;
    opened_ = OpenChecked(mode);
    if (!opened_)
        mode_ = Mode::none;
    return opened_;
}

bool BaseFile::Impl::OpenChecked(LONG mode)
{
    if (mode != GE_READ && mode != GE_WRITE)
        return FailBecause("unknown open mode");
    if (byteOrder_ != BYTEORDER_MOTOROLA && byteOrder_ != BYTEORDER_INTEL)
        return FailBecause("unknown byte order");
    if (path_.empty()) {
        FailWithErrno(ENOENT);
        return false;
    }
    if (host::ShouldFail(host::Fault::fileOpen)) {
        FailWithErrno(EIO);
        return false;
    }
    return mode_ == Mode::write ? OpenForWriting() : OpenForReading();
}

bool BaseFile::Impl::OpenForReading()
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    host::FolderEntry entry(path_);
    fd_ = entry.Folder() >= 0 && !entry.Name().empty() ? openat(entry.Folder(), entry.Name().c_str(), kFlags)
                                                         : open(path_.c_str(), kFlags);
    if (fd_ < 0) {
        FailWithErrno(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
        FailWithErrno(errno);
        Discard();
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode))
            FailWithErrno(EISDIR);
        else
            Fail(kNotRegular);
        Discard();
        return false;
    }
    readSize_ = static_cast<std::uint64_t>(info.st_size);
    readPosition_ = 0;
    return true;
}

bool BaseFile::Impl::OpenForWriting()
{
    // Create answers with the reason for a refusal, and an empty text means that the temporary
    // file exists.
    std::string refused = temporary_.Create(path_);
    if (!refused.empty())
        return FailBecause(refused);
    buffer_.reset(new (std::nothrow) char[kWriteBufferBytes]);
    if (!buffer_) {
        FailWithErrno(ENOMEM);
        Discard();
        return false;
    }
    fd_ = temporary_.Descriptor();
    used_ = 0;
    written_ = 0;
    progressReported_ = 0;
    return true;
}

// True only when the file was open and nothing failed since Open; for a written file that includes
// the final flush and taking the target's name.
bool BaseFile::Impl::Close()
{
    if (mode_ == Mode::none)
        return false;
    if (mode_ == Mode::read) {
        Discard();
        mode_ = Mode::none;
        return !failed_;
    }
    // The result can be ignored because a failure is kept in failed_, which the steps below check.
    // Flush also looks for a break request when the buffer is empty, so Ctrl-C before this point
    // prevents the Commit.
    Flush();
    if (!failed_ && host::ShouldFail(host::Fault::fileClose)) {
        FailWithErrno(EIO);
    }
    if (!failed_) {
        fd_ = -1;  // the temporary file's own, closed by Commit
        if (int reason = temporary_.Commit())
            FailWithErrno(reason);
    }
    Discard();
    buffer_.reset();
    // Reset only now, because Fail and Discard depend on the mode: with it cleared earlier, a
    // failed Commit would be reported as a reading error and not noted as a failed write.
    mode_ = Mode::none;
    // The final progress call is made after a failure too, whereas the listener hears only of
    // files that were put in place.
    host::GetHostUi().FileProgress(path_, written_, true);
    if (host::EventListener* listener = host::GetEventListener(); listener != nullptr && !failed_)
        listener->OnWritten(path_);
    return !failed_;
}

bool BaseFile::Impl::WriteLarge(const void* data, std::size_t count)
{
    // Collected bytes must reach the file before this block, or the contents would be out of
    // order.
    if (!Flush())
        return false;
    // A small block that merely did not fit starts the emptied buffer; only blocks of 262,144
    // bytes or more bypass it.
    if (count < kDirectWriteBytes) {
        std::memcpy(buffer_.get(), data, count);
        used_ = count;
        return true;
    }
    // Checked again because the request may have arrived while the flush above was writing.
    if (host::BreakRequested())
        return FailBecause(kInterrupted);
    if (host::ShouldFail(host::Fault::fileWrite)) {
        FailWithErrno(ENOSPC);
        return false;
    }
    return WriteAll(static_cast<const char*>(data), count);
}

bool BaseFile::Impl::Flush()
{
    if (mode_ != Mode::write || failed_)
        return false;
    // Comes before the test for an empty buffer, so that Close notices the request even with
    // nothing left to write.
    if (host::BreakRequested())
        return FailBecause(kInterrupted);
    if (used_ == 0)
        return true;
    if (host::ShouldFail(host::Fault::fileWrite)) {
        FailWithErrno(ENOSPC);
        return false;
    }
    bool ok = WriteAll(buffer_.get(), used_);
    used_ = 0;
    return ok;
}

bool BaseFile::Impl::WriteAll(const char* data, std::size_t count)
{
    while (count > 0) {
        // A write may take fewer bytes than asked, so the loop continues from where it stopped; a
        // call interrupted by a signal before writing anything is repeated.
        ssize_t done = write(fd_, data, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk rather than
            // with a stale error.
            FailWithErrno(done < 0 ? errno : ENOSPC);
            return false;
        }
        data += done;
        count -= static_cast<std::size_t>(done);
        written_ += static_cast<std::uint64_t>(done);
    }
    // Progress once per buffer's worth of bytes, however the writes come.
    if (written_ - progressReported_ >= kWriteBufferBytes) {
        // Counting restarts from the present total, so a single block of 3 MiB gives one report,
        // not three.
        progressReported_ = written_;
        host::GetHostUi().FileProgress(path_, written_, false);
    }
    return true;
}

bool BaseFile::Impl::Read(void* data, std::size_t count)
{
    if (mode_ != Mode::read || failed_)
        return false;
    // Subtracting avoids an overflow that adding count to the position could cause, and the
    // position never passes the size. With 10 bytes in the file and 8 read, a request for 3 fails
    // before any byte is delivered, and the file is then marked failed.
    if (count > readSize_ - readPosition_)
        return FailBecause("unexpected end of file");
    char* next = static_cast<char*>(data);
    while (count > 0) {
        ssize_t done = read(fd_, next, count);
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 here means that the file became shorter after it was opened, since the
        // size check above had passed.
        if (done <= 0) {
            if (done < 0)
                FailWithErrno(errno);
            else
                Fail("unexpected end of file");
            return false;
        }
        next += done;
        count -= static_cast<std::size_t>(done);
        readPosition_ += static_cast<std::uint64_t>(done);
    }
    return true;
}

bool BaseFile::Impl::ReadLong(LONG* value)
{
    unsigned char bytes[kLongBytes];
    if (!Read(bytes, kLongBytes))
        return false;
    *value = DecodeLong(bytes, byteOrder_);
    return true;
}

// The stored length includes a terminating zero, so "abc" has length 4; a length of 0 is also
// accepted as an empty string. On failure the caller's value is left as it was.
bool BaseFile::Impl::ReadString(String* value)
{
    LONG count = 0;
    if (!ReadLong(&count))
        return false;
    if (count == 0) {
        *value = String();
        return true;
    }
    // Checked before allocating, so a damaged length cannot ask for more memory than the file has
    // bytes left.
    if (count < 0 || static_cast<std::uint64_t>(count) > readSize_ - readPosition_)
        return FailBecause("invalid string length " + std::to_string(count));
    std::string bytes;
    if (!host::WithoutThrowing([&] { bytes.resize(static_cast<std::size_t>(count)); }))
        return FailBecause("out of memory for a string of " + std::to_string(count) + " bytes");
    if (!Read(bytes.data(), bytes.size()))
        return false;
    bytes.pop_back();  // the terminating zero
    *value = String::FromUtf8(std::move(bytes));
    return true;
}

void BaseFile::Impl::Fail(const std::string& reason)
{
    if (failed_)
        return;
    // Set before the reporting below, so that only the first failure is reported and later ones
    // return at once.
    failed_ = true;
    // Nothing half-written stays behind, and a full disk gets its space back.
    if (mode_ == Mode::write) {
        Discard();
        host::NoteFailure({path_, "", "could not be written", reason, ""});
    }
    // The dialog is shown only when the caller of Open asked for it; a failed write has been noted
    // above in either case.
    if (errorDialog_ != FILEDIALOG_ANY)
        return;
    const char* verb = mode_ == Mode::write ? "Cannot write" : "Cannot read";
    MessageDialog(String::FromUtf8(std::string(verb) + " \"" + path_ + "\": " + reason));
}

// The command's own message since the file was opened says why it gave the
// file up (a number that is not finite, memory, an interruption).
void BaseFile::Impl::NoteGivenUp()
{
    const bool said = host::MessagesShown() != messagesAtOpen_;
    host::NoteFailure({path_, "", kNotWritten, said ? host::LastMessage() : kGivenUp, ""});
}

void BaseFile::Impl::Discard()
{
    // A file being written is the temporary file's, which closes it.
    if (fd_ >= 0 && mode_ != Mode::write)
        close(fd_);
    fd_ = -1;
    temporary_.Discard();
    // Drops collected bytes, so that they no longer count in Length.
    used_ = 0;
}

// Allocation failure leaves impl_ null instead of throwing. Alloc checks for that, and the other
// methods use impl_ without a test.
BaseFile::BaseFile() : impl_(new (std::nothrow) Impl) {}

BaseFile::~BaseFile() = default;

BaseFile* BaseFile::Alloc()
{
    if (host::ShouldFail(host::Fault::allocation))
        return nullptr;
    BaseFile* file = new (std::nothrow) BaseFile;
    if (file != nullptr && !file->impl_) {
        delete file;
        return nullptr;
    }
    return file;
}

// Takes the pointer by reference to null the caller's copy. Freeing an open file closes it as the
// destructor of Impl does.
void BaseFile::Free(BaseFile*& file)
{
    delete file;
    file = nullptr;
}

Bool BaseFile::Open(const Filename& name, LONG mode, LONG errorDialog, LONG byteOrder, LONG, LONG)
{
    return impl_->Open(name.GetString().Utf8(), mode, errorDialog, byteOrder);
}

Bool BaseFile::Close()
{
    return impl_->Close();
}

void BaseFile::Abandon()
{
    impl_->Abandon();
}

Bool BaseFile::WriteChar(CHAR value)
{
    return impl_->Write(&value, 1);
}

Bool BaseFile::WriteBytes(const void* data, LONG count)
{
    // Bad arguments during writing mark the file failed, so that Close cannot put a file with a
    // gap in place. A null pointer with a count of 0 is allowed.
    if (count < 0 || (data == nullptr && count > 0))
        return impl_->Writing() ? impl_->FailBecause("invalid write") : false;
    return impl_->Write(data, static_cast<std::size_t>(count));
}

Bool BaseFile::WriteLong(LONG value)
{
    return impl_->WriteLong(value);
}

Bool BaseFile::WriteString(const String& value)
{
    const std::string& text = value.Utf8();
    // The limit itself is refused because the terminating zero adds one to the stored length,
    // which must still fit a LONG.
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
        return impl_->Writing() ? impl_->FailBecause("string too long") : false;
    // "abc" is stored as the length 4, three bytes of text and a zero, the layout ReadString
    // expects.
    return impl_->WriteLong(static_cast<LONG>(text.size() + 1)) && impl_->Write(text.data(), text.size()) &&
           impl_->Write("", 1);
}

LONG BaseFile::GetLength() const
{
    return impl_->Length();
}

Bool BaseFile::ReadLong(LONG* value)
{
    return value != nullptr && impl_->ReadLong(value);
}

Bool BaseFile::ReadBytes(void* data, LONG count)
{
    // Unlike a bad write, this does not mark the file failed, so reading can go on.
    if (count < 0 || (data == nullptr && count > 0))
        return 0;
    return impl_->Read(data, static_cast<std::size_t>(count));
}

Bool BaseFile::ReadString(String* value)
{
    return value != nullptr && impl_->ReadString(value);
}

Bool BaseFile::IsOk() const
{
    return impl_->IsOk();
}
