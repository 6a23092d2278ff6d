// The names of OGRE's material scripts.
#include "ogre_script_text.h"

#include "text_bytes.h"

namespace {

constexpr char kBackslash = '\\';
constexpr char kQuote = '"';
constexpr char kSlash = '/';
constexpr char kTab = '\t';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// A slash counts as bare only after the first character: a/b can stay unquoted, while /a makes
// ScriptWord quote the whole word.
bool IsBareCharacter(char c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || (c == kSlash && !first);
}

// Whether every backslash of `text` survives OGRE's reader inside quotes.
bool BackslashesSurvive(const std::string& text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != kBackslash)
            continue;
        if (at + 1 == text.size() || text[at + 1] == kBackslash || text[at + 1] == kQuote)
            return false;
    }
    return true;
}

}  // namespace

String OgreMaterialName(const String& name)
{
    TextBytes bytes;
    if (!bytes.Fill(name))
        return name;
    std::string ogre;
    ogre.reserve(static_cast<std::size_t>(bytes.Size()));
    for (LONG at = 0; at < bytes.Size(); ++at) {
        const char c = bytes.Data()[at];
        // Without the cast, bytes from 0x80 on would be negative where char is signed and be
        // replaced as control characters.
        if (static_cast<unsigned char>(c) < kFirstPrintable && c != kTab)
            ogre += kReplacementCharacter;
        else
            ogre += c;
    }
    if (!BackslashesSurvive(ogre))
        for (char& c : ogre)
            if (c == kBackslash)
                c = kSlash;
    return String(ogre.data(), static_cast<LONG>(ogre.size()), STRINGENCODING_8BIT);
}

std::string ScriptWord(const std::string& text)
{
    bool bare = !text.empty();
    for (std::size_t at = 0; bare && at < text.size(); ++at)
        bare = IsBareCharacter(text[at], at == 0);
    if (bare)
        return text;
    std::string quoted(1, kQuote);
    for (char c : text) {
        // Only quotes gain a backslash here; backslashes already in the text are copied unchanged.
        if (c == kQuote)
            quoted += kBackslash;
        quoted += c;
    }
    quoted += kQuote;
    return quoted;
}
