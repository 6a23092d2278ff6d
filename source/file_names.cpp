// File names that the export derives from object names.
#include "file_names.h"

#include <limits>
#include <string>

#include "utf8_text.h"

namespace {

constexpr char REPLACEMENT = '_';
constexpr unsigned char ASCII_DELETE = 0x7F;
constexpr unsigned char ASCII_FIRST_PRINTABLE = 0x20;
// U+0080 to U+009F (the C1 controls) are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
constexpr unsigned char UTF8_C1_LEAD = 0xC2;
constexpr unsigned char UTF8_C1_FIRST = 0x80;
constexpr unsigned char UTF8_C1_LAST = 0x9F;
constexpr unsigned char ASCII_END = 0x80;

bool IsUnsafeByte(unsigned char byte)
{
    return byte < ASCII_FIRST_PRINTABLE || byte == ASCII_DELETE || byte == '/' || byte == '\\';
}

bool IsC1Control(const std::string& text, std::size_t at)
{
    if (static_cast<unsigned char>(text[at]) != UTF8_C1_LEAD || at + 1 >= text.size())
        return false;
    unsigned char next = static_cast<unsigned char>(text[at + 1]);
    return next >= UTF8_C1_FIRST && next <= UTF8_C1_LAST;
}

bool OnlyDots(const std::string& text)
{
    return text.find_first_not_of('.') == std::string::npos;
}

// The name's bytes (UTF-8), through the host's C-string interface.
std::string BytesOf(const String& text)
{
    LONG length = text.GetCStringLen(STRINGENCODING_XBIT);
    LONG capacity = length < std::numeric_limits<LONG>::max() ? length + 1 : length;
    std::string bytes(static_cast<std::size_t>(capacity), '\0');
    LONG copied = text.GetCString(bytes.data(), capacity, STRINGENCODING_XBIT);
    bytes.resize(static_cast<std::size_t>(copied));
    return bytes;
}

}  // namespace

String SafeFileName(const String& objectName)
{
    const std::string name = BytesOf(objectName);
    std::string safe;
    safe.reserve(name.size() + 1);
    for (std::size_t at = 0; at < name.size(); ++at) {
        if (IsC1Control(name, at)) {
            safe += REPLACEMENT;
            ++at;
        } else if (IsUnsafeByte(static_cast<unsigned char>(name[at]))) {
            safe += REPLACEMENT;
        } else if (static_cast<unsigned char>(name[at]) >= ASCII_END) {
            // The skeleton link names the file in UTF-8, so the file's name
            // is made of the same bytes as the link's text.
            const LONG length = NameCharacterAt(name.data(), static_cast<LONG>(name.size()), static_cast<LONG>(at));
            if (length == 0) {
                safe += UTF8_REPLACEMENT;
            } else {
                safe.append(name, at, static_cast<std::size_t>(length));
                at += static_cast<std::size_t>(length) - 1;
            }
        } else {
            safe += name[at];
        }
    }
    if (OnlyDots(safe))
        safe.insert(safe.begin(), REPLACEMENT);
    return String(safe.data(), static_cast<LONG>(safe.size()), STRINGENCODING_XBIT);
}
