// Text shown on a terminal with its control characters made visible.
#include "terminal_text.h"

#include <cstdio>

#include "utf8_text.h"

namespace app {

namespace {

// Copies text character by character, replacing what a terminal would act on with printable
// spellings. Both public functions share one loop and differ only in whether line feeds and tabs
// are copied or spelled out.
constexpr unsigned int kDelete = 0x7F;
constexpr unsigned int kCaretOffset = 0x40;  // ESC 0x1B is shown as '[' 0x5B
constexpr unsigned int kFirstC1Control = 0x80;

void AppendVisible(std::string& out, unsigned int code)
{
    char shown[16];
    if (code == kDelete)
        std::snprintf(shown, sizeof shown, "^?");
    else if (code < kFirstC1Control)
        std::snprintf(shown, sizeof shown, "^%c", static_cast<char>(code + kCaretOffset));
    else
        std::snprintf(shown, sizeof shown, "\\u%04x", code);
    out += shown;
}

std::string Visible(const std::string& text, bool keepLineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        Utf8Character character = Utf8CharacterAt(text, at);
        // Length 0 marks a byte that starts no valid character. Stepping over that one byte lets
        // decoding resume right after it and keeps the loop moving.
        if (character.length == 0) {
            char shown[16];
            // Without the cast, a negative char would print with leading ff digits.
            std::snprintf(shown, sizeof shown, "\\x%02x", static_cast<unsigned char>(text[at]));
            out += shown;
            ++at;
            continue;
        }
        bool layout = character.code == '\n' || character.code == '\t';
        bool kept = (keepLineBreaks && layout) || !IsControlCharacter(character.code);
        if (kept)
            out.append(text, at, character.length);
        else
            AppendVisible(out, character.code);
        at += character.length;
    }
    return out;
}

}  // namespace

std::string TerminalSafe(const std::string& text)
{
    return Visible(text, true);
}

std::string SingleLine(const std::string& text)
{
    return Visible(text, false);
}

}  // namespace app
