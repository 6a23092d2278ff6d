// Control characters and character boundaries of UTF-8 text.
#include "utf8_text.h"

namespace app {

namespace {

// Tells control characters apart and cuts text between characters.
constexpr unsigned int kFirstPrintable = 0x20;
constexpr unsigned int kDelete = 0x7F;
constexpr unsigned int kLastC1Control = 0x9F;
constexpr std::size_t kMaxContinuationBytes = 3;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool IsControlCharacter(unsigned int code)
{
    return code < kFirstPrintable || (code >= kDelete && code <= kLastC1Control);
}

std::string Utf8Prefix(const std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t cut = bytes;
    for (std::size_t back = 0; back < kMaxContinuationBytes && cut > 0; ++back) {
        // text[cut] is the first byte left out; if it continues a character, the cut is inside
        // one. For the bytes 61 C3 A9 and a limit of 2, A9 moves the cut to 1.
        if (!IsContinuation(static_cast<unsigned char>(text[cut])))
            break;
        --cut;
    }
    return text.substr(0, cut);
}

}  // namespace app
