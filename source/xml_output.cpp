// Text output of both XML writers: WriteString, the attribute escaper,
// number text, the literal pieces of the two formats and the output file.
#include "xml_output.h"

#include <cstring>

namespace {

// The bytes of a String in the host's encoding 1, with a terminating zero:
// on the stack when they fit, else in a block from the host's allocator.
class TextBytes {
public:
    TextBytes() = default;
    ~TextBytes() { GeFree(heap_); }
    TextBytes(const TextBytes&) = delete;
    TextBytes& operator=(const TextBytes&) = delete;

    // False when the block for a long text could not be allocated.
    bool Fill(const String& text)
    {
        size_ = text.GetCStringLen(STRINGENCODING_8BIT);
        if (size_ < 0)
            return false;
        data_ = stack_;
        if (size_ + 1 > XML_LINE_STACK_BYTES) {
            heap_ = GeAllocType<char>(static_cast<std::size_t>(size_) + 1);
            if (heap_ == nullptr)
                return false;
            data_ = heap_;
        }
        text.GetCString(data_, size_ + 1, STRINGENCODING_8BIT);
        return true;
    }

    const char* Data() const { return data_; }
    LONG Size() const { return size_; }

private:
    char stack_[XML_LINE_STACK_BYTES];
    char* heap_ = nullptr;
    char* data_ = stack_;
    LONG size_ = 0;
};

// The replacement of one byte inside an attribute value, or null when the
// byte stands for itself. OGRE's binary files end every name with a
// newline, so no control character but the tab may reach a name: the
// others become U+FFFD (in UTF-8, the host's encoding 1).
const char* AttributeReplacement(unsigned char byte)
{
    switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    default: break;
    }
    constexpr unsigned char firstPrintable = 0x20;
    if (byte < firstPrintable)
        return "\xEF\xBF\xBD";
    return nullptr;
}

}  // namespace

Bool Umbrix::WriteString(const String& text, BaseFile* file)
{
    if (file == nullptr)
        return false;
    TextBytes bytes;
    if (!bytes.Fill(text))
        return false;
    if (bytes.Size() == 0)
        return true;
    return file->WriteBytes(bytes.Data(), bytes.Size());
}

bool EscapeXmlAttribute(const String& value, String* escaped)
{
    TextBytes bytes;
    if (!bytes.Fill(value))
        return false;
    const char* data = bytes.Data();
    String result;
    LONG runStart = 0;
    for (LONG i = 0; i < bytes.Size(); ++i) {
        const char* replacement = AttributeReplacement(static_cast<unsigned char>(data[i]));
        if (replacement == nullptr)
            continue;
        if (i > runStart)
            result += String(data + runStart, i - runStart, STRINGENCODING_8BIT);
        result += String(replacement);
        runStart = i + 1;
    }
    if (runStart == 0) {
        *escaped = value;
        return true;
    }
    if (bytes.Size() > runStart)
        result += String(data + runStart, bytes.Size() - runStart, STRINGENCODING_8BIT);
    *escaped = std::move(result);
    return true;
}

const MeshXmlText& MeshText()
{
    static const MeshXmlText text;
    return text;
}

const SkeletonXmlText& SkeletonText()
{
    static const SkeletonXmlText text;
    return text;
}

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
    constexpr std::size_t tableBytes = RealTextCache::kEntries * sizeof(RealTextCache::Entry);
    buffer_ = GeAllocType<char>(static_cast<std::size_t>(kBufferBytes) + tableBytes);
    if (buffer_ != nullptr)
        realTexts_.Use(reinterpret_cast<RealTextCache::Entry*>(buffer_ + kBufferBytes));
    file_ = buffer_ != nullptr ? BaseFile::Alloc() : nullptr;
    if (file_ == nullptr) {
        ShowOutOfMemory(name);
        return false;
    }
    file_->Open(name, GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder(), FILE_TYPE_C4DC, FILE_CREATOR_C4D1);
    return true;
}

// A text that does not fit the buffer goes to the file through WriteString.
void XmlOutputFile::Append(const String& text)
{
    const LONG size = text.GetCStringLen(STRINGENCODING_8BIT);
    if (size + 1 > kBufferBytes) {
        Flush();
        complete_ = umbrix_.WriteString(text, file_) && complete_;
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
}

WriteOutcome XmlOutputFile::Finish()
{
    if (file_ == nullptr)
        return WriteOutcome::failed;
    Flush();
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

void ShowOutOfMemory(const Filename& name)
{
    MessageDialog(String("There is not enough memory to write \"") + name.GetString() + String("\"."));
}
