// The writers' output file: its buffer and number cache in one block, the
// flushes into the host's file, and the whole-or-nothing ending.
#include "xml_output_file.h"

#include "command/messages.h"
#include "files/given_up_file.h"

// A file left without Finish is closed by the host as it is released.
XmlOutputFile::~XmlOutputFile()
{
    if (file_ != nullptr) {
        Flush();
        file_->Close();
        BaseFile::Free(file_);
    }
    GeFree(buffer_);
}

bool XmlOutputFile::Open(const Filename& name)
{
    // One block for the buffer and the cache's table behind it.
    constexpr std::size_t kTableBytes = RealTextCache::kEntries * sizeof(RealTextCache::Entry);
    buffer_ = GeAllocType<char>(static_cast<std::size_t>(kBufferBytes) + kTableBytes);
    if (buffer_ != nullptr)
        realTexts_.Use(reinterpret_cast<RealTextCache::Entry*>(buffer_ + kBufferBytes));
    file_ = buffer_ != nullptr ? BaseFile::Alloc() : nullptr;
    if (file_ == nullptr) {
        GiveUpFile(name, NotEnoughMemoryText(name));
        return false;
    }
    name_ = name;
    file_->Open(name, GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder(), FILE_TYPE_C4DC, FILE_CREATOR_C4D1);
    return true;
}

// A text that does not fit the buffer goes to the file whole.
void XmlOutputFile::Append(const String& text)
{
    const LONG size = text.GetCStringLen(STRINGENCODING_8BIT);
    if (size + 1 > kBufferBytes) {
        Flush();
        complete_ = writeText_(text, file_) && complete_;
        return;
    }
    MakeRoom(size + 1);
    used_ += text.GetCString(buffer_ + used_, size + 1, STRINGENCODING_8BIT);
}

void XmlOutputFile::Flush()
{
    if (used_ > 0 && file_ != nullptr)
        complete_ = file_->WriteBytes(buffer_, used_) && complete_;
    used_ = 0;
    stopRequested_ = stopRequested_ || GeTestBreak();
}

WriteOutcome XmlOutputFile::Finish(const String& objectName)
{
    if (file_ == nullptr)
        return WriteOutcome::failed;
    Flush();
    // The writer may have stopped anywhere once the person asked to stop.
    if (file_->IsOk() && (GeTestBreak() || notFinite_)) {
        MessageDialog(GeTestBreak() ? InterruptedText(name_) : NotFiniteText(objectName, name_));
        complete_ = false;
    }
    // A file that lacks part of its text must not replace an earlier whole
    // one: it is given up, and the target stays as it was.
    bool closed = false;
    if (complete_)
        closed = file_->Close();
    else
        file_->Abandon();
    BaseFile::Free(file_);
    file_ = nullptr;
    return closed ? WriteOutcome::written : WriteOutcome::failed;
}
