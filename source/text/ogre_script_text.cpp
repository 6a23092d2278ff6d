// The names of OGRE's material scripts.
#include "ogre_script_text.h"

#include <new>

#include "lists/text_bytes.h"
#include "utf8.h"

namespace {

constexpr char kBackslash = '\\';
constexpr char kQuote = '"';
constexpr char kSlash = '/';
constexpr char kTab = '\t';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kAsciiEnd = 0x80;

bool IsBareCharacter(char c, bool first)
{
    // Bytes of multi-byte UTF-8 characters fail every range here, so a name with non-ASCII letters
    // is quoted.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || (c == kSlash && !first);
}

// Whether every backslash of `text` survives OGRE's reader inside quotes.
bool BackslashesSurvive(const std::string& text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != kBackslash)
            continue;
        // A backslash at the end would meet the closing quote. So a\b passes, while a\\b, a\"b and
        // a trailing backslash fail.
        if (at + 1 == text.size() || text[at + 1] == kBackslash || text[at + 1] == kQuote)
            return false;
    }
    return true;
}

// The text with U+FFFD for each control character but the tab and each
// byte of ill-formed UTF-8.
std::string WithCharactersReplaced(const char* data, LONG size)
{
    std::string replaced;
    replaced.reserve(static_cast<std::size_t>(size));
    for (LONG at = 0; at < size;) {
        const auto byte = static_cast<unsigned char>(data[at]);
        LONG length = byte < kAsciiEnd ? 1
                                       : static_cast<LONG>(common::NameCharacterLength(
                                             data, static_cast<std::size_t>(size), static_cast<std::size_t>(at)));
        // Length 0 marks ill-formed UTF-8. One byte is then replaced and skipped, so the loop
        // still advances and decoding resumes at the next byte.
        if (length == 0 || (byte < kFirstPrintable && data[at] != kTab)) {
            replaced += common::kUtf8Replacement;
            length = 1;
        } else {
            replaced.append(data + at, static_cast<std::size_t>(length));
        }
        at += length;
    }
    return replaced;
}

}  // namespace

bool OgreMaterialName(const String& name, String* ogreName)
{
    TextBytes bytes;
    if (!bytes.Fill(name))
        return false;
    try {
        // Characters are replaced first, so the backslash test sees the text that will be written.
        std::string ogre = WithCharactersReplaced(bytes.Data(), bytes.Size());
        // One failing backslash changes them all: a\b\\c becomes a/b//c, while a\b alone stays.
        if (!BackslashesSurvive(ogre))
            for (char& c : ogre)
                if (c == kBackslash)
                    c = kSlash;
        *ogreName = StringOf(ogre);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string ScriptWord(const std::string& text)
{
    // Empty text is never bare; it comes out as a pair of quotes, so the script still has a word
    // there.
    bool bare = !text.empty();
    for (std::size_t at = 0; bare && at < text.size(); ++at)
        bare = IsBareCharacter(text[at], at == 0);
    if (bare)
        return text;
    std::string quoted(1, kQuote);
    // Only quotes are escaped: a"b becomes "a\"b". Backslashes are copied unchanged, which relies
    // on OgreMaterialName having replaced those that a quoted word cannot hold.
    for (char c : text) {
        if (c == kQuote)
            quoted += kBackslash;
        quoted += c;
    }
    quoted += kQuote;
    return quoted;
}
