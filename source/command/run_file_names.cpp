// Claiming a base name for one object's files within an export-all run.
#include "run_file_names.h"

#include "file_name_rule.h"

namespace {

// The first number a duplicate gets: "Cube", then "Cube_2".
constexpr LONG kFirstDuplicateNumber = 2;

std::string BytesOf(const String& text)
{
    const LONG length = text.GetCStringLen(STRINGENCODING_XBIT);
    std::string bytes(static_cast<std::size_t>(length) + 1, '\0');
    bytes.resize(static_cast<std::size_t>(text.GetCString(bytes.data(), length + 1, STRINGENCODING_XBIT)));
    return bytes;
}

// Only ASCII letters change; the bytes of other characters stay as they are.
std::string Folded(std::string bytes)
{
    for (char& byte : bytes)
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    return bytes;
}

}  // namespace

String RunFileNames::Claim(const String& base, bool* shortened)
{
    const std::string bytes = BytesOf(base);
    const std::string folded = Folded(bytes);
    std::string chosen = bytes;
    *shortened = false;
    if (Taken(folded)) {
        LONG& number = nextNumber_.emplace(folded, kFirstDuplicateNumber).first->second;
        do {
            const std::string tail = "_" + std::to_string(number++);
            const std::string kept = common::CutToWholeCharacters(bytes, common::kBaseNameMostBytes - tail.size());
            *shortened = kept.size() < bytes.size();
            chosen = kept + tail;
        } while (Taken(Folded(chosen)));
    }
    taken_.insert(Folded(chosen));
    return String(chosen.data(), static_cast<LONG>(chosen.size()), STRINGENCODING_XBIT);
}
