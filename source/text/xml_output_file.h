// The output file of both XML writers: lines composed straight into a
// write-combining buffer that goes to the host's file in blocks, with a
// sticky failure that decides whether the file replaces its target.
#pragma once

#include <cmath>
#include <cstring>

#include "c4d.h"
#include "number_text.h"
#include "ogre_xml_text.h"
#include "real_text_cache.h"
#include "files/write_outcome.h"

// Writes a whole text to an open host file; false when it did not reach
// the file. The writers pass WriteText (text_output.h), the primitive
// behind Umbrix::WriteString.
using TextWriter = Bool (*)(const String& text, BaseFile* file);

// One output file of a writer: allocated and opened for writing, then
// written line by line. Each line is composed from its pieces, names and
// numbers straight into the buffer: millions of lines must not cost a
// String and a call into the host each. A failure is remembered; Finish
// turns it into the writer's outcome.
class XmlOutputFile {
public:
    // `writeText` carries the texts larger than the buffer.
    explicit XmlOutputFile(TextWriter writeText) : writeText_(writeText) {}
    ~XmlOutputFile();
    XmlOutputFile(const XmlOutputFile&) = delete;
    XmlOutputFile& operator=(const XmlOutputFile&) = delete;

    // False when the file object could not be allocated (said in a
    // message, the file given up: files/given_up_file.h). Failures of the
    // open itself are the host's to report.
    bool Open(const Filename& name);

    // Writes the parts one after the other: literal pieces, Strings (names,
    // already escaped), LONG integers and Real numbers in the host's text.
    template <typename... Parts>
    void Write(const Parts&... parts)
    {
        (Append(parts), ...);
    }

    // Bytes already made text, written as they are.
    void WriteBytes(const char* data, LONG size)
    {
        MakeRoom(size);
        if (size > kBufferBytes) {
            complete_ = file_->WriteBytes(data, size) && complete_;
            return;
        }
        std::memcpy(buffer_ + used_, data, static_cast<std::size_t>(size));
        used_ += size;
    }
    // Makes room for `bytes` more, so that text written next stays in one
    // piece of the buffer, from Cursor() on, until that much is written.
    // Cursor() points into the file's own buffer.
    void Reserve(LONG bytes) { MakeRoom(bytes); }
    const char* Cursor() const { return buffer_ + used_; }

    // Something the writer needed failed (it has said why).
    void MarkIncomplete() { complete_ = false; }
    // The file can no longer be whole: something failed, or the person
    // asked to stop (looked at each time the buffer goes to the file, so
    // every megabyte). A writer's long loops end then: nothing more they
    // write would reach the disk.
    bool Stopped() const { return !complete_ || stopRequested_; }

    // Closes and releases the file: written when every line reached it.
    // A file that was given a number that is infinite or NaN, or that is
    // finished after the person asked to stop (GeTestBreak), is given up
    // instead, and said naming `objectName` and the file, unless the
    // host has already said why its file failed.
    WriteOutcome Finish(const String& objectName);

private:
    // As large as the host file's own buffer, so that full blocks pass
    // straight through it.
    static constexpr LONG kBufferBytes = 1 << 20;

    void Append(const Piece& piece)
    {
        MakeRoom(kPieceCapacity);
        std::memcpy(buffer_ + used_, piece.text, sizeof piece.text);
        used_ += piece.size;
    }
    void Append(const String& text);
    void Append(LONG value)
    {
        MakeRoom(kNumberTextCapacity);
        used_ = static_cast<LONG>(AppendLong(buffer_ + used_, value) - buffer_);
    }
    void Append(Real value)
    {
        MakeRoom(kNumberTextCapacity);
        if (!std::isfinite(value))
            notFinite_ = true;
        used_ = static_cast<LONG>(realTexts_.Append(buffer_ + used_, value) - buffer_);
    }
    void MakeRoom(LONG bytes)
    {
        if (used_ + bytes > kBufferBytes)
            Flush();
    }
    void Flush();

    RealTextCache realTexts_;
    TextWriter writeText_;
    BaseFile* file_ = nullptr;
    Filename name_;
    bool complete_ = true;
    bool stopRequested_ = false;
    bool notFinite_ = false;
    LONG used_ = 0;
    char* buffer_ = nullptr;
};
