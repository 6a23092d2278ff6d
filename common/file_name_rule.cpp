// An object's name as a file name that stays in its folder and fits it.
#include "file_name_rule.h"

#include "utf8.h"

namespace common {

namespace {

constexpr char kReplacement = '_';
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kAsciiEnd = 0x80;
// U+0080 to U+009F (the C1 controls) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

bool IsUnsafeByte(unsigned char byte)
{
    return byte < kFirstPrintable || byte == kDelete || byte == '/' || byte == '\\';
}

bool IsC1Control(const std::string& text, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) != kC1Lead || at + 1 >= text.size())
        return false;
    const auto next = static_cast<unsigned char>(text[at + 1]);
    return next >= kC1First && next <= kC1Last;
}

// The bytes after the first of a UTF-8 character: 10xxxxxx.
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;

bool IsContinuationByte(unsigned char byte)
{
    return (byte & kContinuationMask) == kContinuationBits;
}

bool OnlyDots(const std::string& text)
{
    return text.find_first_not_of('.') == std::string::npos;
}

}  // namespace

std::string SafeBaseName(const std::string& name)
{
    std::string safe;
    safe.reserve(name.size() + 1);
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (IsC1Control(name, at)) {
            safe += kReplacement;
            ++at;
        } else if (IsUnsafeByte(static_cast<unsigned char>(name[at]))) {
            safe += kReplacement;
        } else if (static_cast<unsigned char>(name[at]) >= kAsciiEnd) {
            // A skeleton link names its file in UTF-8, so the file's name is
            // made of the same bytes as the link's text.
            const std::size_t length = NameCharacterLength(name.data(), name.size(), at);
            if (length == 0) {
                safe += kUtf8Replacement;
            } else {
                safe.append(name, at, length);
                at += length - 1;
            }
        } else {
            safe += name[at];
        }
    }
    if (OnlyDots(safe))
        safe.insert(safe.begin(), kReplacement);
    return safe;
}

std::string CutToWholeCharacters(const std::string& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    while (end > 0 && IsContinuationByte(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

std::string ObjectBaseName(const std::string& name, bool* shortened)
{
    const std::string safe = SafeBaseName(name);
    if (shortened != nullptr)
        *shortened = safe.size() > kBaseNameMostBytes;
    return CutToWholeCharacters(safe, kBaseNameMostBytes);
}

}  // namespace common
