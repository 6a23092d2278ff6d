// Shortening long texts for display, between UTF-8 characters.
#include "display_text.h"

namespace host {
namespace {

bool IsContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The nearest character boundary at or before `at`.
std::size_t BoundaryBefore(const std::string& text, std::size_t at)
{
    while (at > 0 && at < text.size() && IsContinuationByte(text[at]))
        --at;
    return at;
}

}  // namespace

std::string ShortenedForDisplay(const std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    // Most of the room for the start, which says what the text is about.
    const std::size_t head = BoundaryBefore(text, limit * 3 / 4);
    const std::size_t tail = BoundaryBefore(text, text.size() - limit / 8);
    return text.substr(0, head) + "\xE2\x80\xA6[" + std::to_string(tail - head) + " bytes left out]\xE2\x80\xA6" +
           text.substr(tail);
}

}  // namespace host
