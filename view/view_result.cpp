// A result as length-prefixed fields: the status, the error, the picture,
// the summary, then the count of notes and each note.
#include "view_result.h"

#include <cstdint>
#include <cstring>

namespace view {

namespace {

// Turns a ViewResult into one byte string and back. Numbers are copied as the 8 bytes they have in
// memory, so both ends must share a byte order. Nothing marks which field is which: EncodeResult
// and DecodeResult must keep the same order, and a new field goes into both at the same place.
void PutNumber(std::uint64_t number, std::string* bytes)
{
    bytes->append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PutText(const std::string& text, std::string* bytes)
{
    PutNumber(text.size(), bytes);
    bytes->append(text);
}

class Reader {
public:
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}
    bool Number(std::uint64_t* number)
    {
        if (bytes_.size() - at_ < sizeof *number)
            return false;
        std::memcpy(number, bytes_.data() + at_, sizeof *number);
        at_ += sizeof *number;
        return true;
    }
    bool Text(std::string* text)
    {
        std::uint64_t size = 0;
        // Compared with the bytes left, not by adding to at_, as a huge size could wrap the sum.
        // With 20 bytes and at_ at 8, a size of 12 passes and 13 fails.
        if (!Number(&size) || bytes_.size() - at_ < size)
            return false;
        text->assign(bytes_, at_, size);
        at_ += size;
        return true;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    // Not a copy: the string must outlive the reader.
    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string EncodeResult(const ViewResult& result)
{
    std::string bytes;
    PutNumber(static_cast<std::uint64_t>(result.status), &bytes);
    PutText(result.error, &bytes);
    PutText(result.picture, &bytes);
    PutText(result.summary, &bytes);
    PutNumber(result.notes.size(), &bytes);
    for (const std::string& note : result.notes)
        PutText(note, &bytes);
    return bytes;
}

bool DecodeResult(const std::string& bytes, ViewResult* result)
{
    Reader reader(bytes);
    std::uint64_t status = 0, notes = 0;
    // Fields are filled as they are read, so a failure can leave the result partly overwritten.
    if (!reader.Number(&status) || !reader.Text(&result->error) || !reader.Text(&result->picture) ||
        !reader.Text(&result->summary) || !reader.Number(&notes))
        return false;
    result->status = static_cast<int>(status);
    result->notes.clear();
    // The count is not used to reserve memory; too large a count ends at the first note that
    // cannot be read.
    for (std::uint64_t i = 0; i < notes; ++i) {
        std::string note;
        if (!reader.Text(&note))
            return false;
        result->notes.push_back(note);
    }
    return reader.AtEnd();
}

}  // namespace view
