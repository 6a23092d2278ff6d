// Reading a material script's top-level words the way OGRE's reader cuts
// them: "//" to the end of the line and "/* ... */" are comments, a quoted
// word may hold blanks and \" quotes, braces and colons stand alone.
#include "script_definitions.h"

namespace {

constexpr char kMaterialWord[] = "material";
constexpr char kAbstractWord[] = "abstract";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsPunctuation(char c)
{
    return c == '{' || c == '}' || c == ':';
}

class ScriptWords {
public:
    ScriptWords(const char* text, std::size_t size) : at_(text), end_(text + size) {}

    // The next word, brace or colon in `word`; false at the end.
    // `quoted` tells a quoted word, which is never a keyword.
    bool Next(std::string* word, bool* quoted)
    {
        SkipBlanksAndComments();
        if (at_ == end_)
            return false;
        word->clear();
        *quoted = *at_ == '"';
        if (IsPunctuation(*at_)) {
            *word = *at_++;
            return true;
        }
        if (*quoted) {
            ReadQuoted(word);
            return true;
        }
        while (at_ != end_ && !IsBlank(*at_) && !IsPunctuation(*at_))
            *word += *at_++;
        return true;
    }

private:
    void SkipBlanksAndComments()
    {
        while (at_ != end_) {
            if (IsBlank(*at_)) {
                ++at_;
            } else if (Starts("//")) {
                while (at_ != end_ && *at_ != '\n')
                    ++at_;
            } else if (Starts("/*")) {
                at_ += 2;
                while (at_ != end_ && !Starts("*/"))
                    ++at_;
                at_ = at_ == end_ ? end_ : at_ + 2;
            } else {
                return;
            }
        }
    }

    bool Starts(const char* two) const { return end_ - at_ >= 2 && at_[0] == two[0] && at_[1] == two[1]; }

    // A backslash is dropped; it stays before any character but a quote,
    // and a quote after it belongs to the word.
    void ReadQuoted(std::string* word)
    {
        char last = *at_++;
        while (at_ != end_) {
            char c = *at_++;
            if (c == '\\') {
                last = c;
                continue;
            }
            if (c == '"' && last != '\\')
                return;
            if (last == '\\' && c != '"')
                *word += '\\';
            *word += c;
            last = c;
        }
    }

    const char* at_;
    const char* end_;
};

}  // namespace

std::vector<std::string> DefinedMaterials(const char* text, std::size_t size)
{
    std::vector<std::string> names;
    ScriptWords words(text, size);
    std::string word;
    std::string previous;  // the word before, bare; empty after anything else
    bool quoted = false;
    int depth = 0;
    while (words.Next(&word, &quoted)) {
        const bool brace = !quoted && (word == "{" || word == "}");
        if (brace) {
            depth += word == "{" ? 1 : (depth > 0 ? -1 : 0);
        } else if (depth == 0 && !quoted && word == kMaterialWord && previous != kAbstractWord) {
            if (!words.Next(&word, &quoted))
                break;
            if (quoted || (word != "{" && word != ":"))
                names.push_back(word);
            else if (word == "{")
                ++depth;
        }
        previous = brace || quoted ? std::string() : word;
    }
    return names;
}
