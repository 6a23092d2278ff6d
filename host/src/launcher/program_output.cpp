// A launched program's output: terminal control sequences removed as it
// arrives, its end kept, and the line that says why it failed.
#include "program_output.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// Reduces what a program prints to plain text and picks the one line of it worth showing. The
// filter is a state machine whose state outlives each call, so a sequence split between two pieces
// is still removed. The tail holds the newest bytes of the text appended to it and cuts exactly
// only when read. The line search splits at line feeds alone, which suits the filter's output,
// where carriage returns have already become line feeds.
constexpr char kEscape = '\033';
constexpr char kBell = '\a';
// Longest error line shown; the log keeps it whole.
constexpr std::size_t kErrorLineMostBytes = 400;

// Parameter bytes such as digits and semicolons lie below '@', so in ESC [ 3 1 m only the m ends
// the sequence.
bool IsSequenceEnd(char c)
{
    return c >= '@' && c <= '~';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& line)
{
    std::size_t start = 0, end = line.size();
    while (start < end && IsBlank(line[start]))
        ++start;
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return line.substr(start, end - start);
}

// What OgreXMLConverter logs as an error and then goes on: warnings, never
// why it failed.
constexpr const char* kWarningsLoggedAsErrors[] = {
    "empty material name",                                            // a submesh without a material
    "You can ignore this message if you are using an offline tool",  // a skeleton link it cannot follow
};

bool IsWarning(const std::string& line)
{
    for (const char* warning : kWarningsLoggedAsErrors)
        if (line.find(warning) != std::string::npos)
            return true;
    return false;
}

bool MentionsFailure(const std::string& line)
{
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (lower.find("error") != std::string::npos || lower.find("exception") != std::string::npos) &&
           !IsWarning(line);
}

// OGRE's tools print an exception's text with no line break after it, so
// their log's next line runs on in the same line ("Exception caught:
// resource name must not be emptyUnregistering ResourceManager for type
// Mesh"): the error line ends where that log line begins.
constexpr char kLogLineAfterException[] = "Unregistering ResourceManager";

std::string WithoutLogRunOn(const std::string& line)
{
    const std::size_t runOn = line.find(kLogLineAfterException);
    return runOn == std::string::npos || runOn == 0 ? line : Trimmed(line.substr(0, runOn));
}

// Cut to at most `most` bytes on the start of a UTF-8 character.
std::string CutAt(const std::string& text, std::size_t most)
{
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    // text[end] is the first byte dropped; while it continues a character, the cut moves back to
    // that character's start. With a two-byte character at 399 and 400 and a limit of 400, 399
    // bytes are kept.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

}  // namespace

std::string TerminalCodeFilter::Feed(const char* data, std::size_t count)
{
    std::string plain;
    plain.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char c = data[i];
        switch (state_) {
        case State::text:
            if (c == kEscape)
                state_ = State::escape;
            else
                plain += c == '\r' ? '\n' : c;
            break;
        case State::escape:
            // Any other byte after ESC is dropped as the second half of a two-byte sequence.
            state_ = c == '[' ? State::controlSequence : c == ']' ? State::operatingCommand : State::text;
            break;
        case State::controlSequence:
            if (IsSequenceEnd(c))
                state_ = State::text;
            break;
        case State::operatingCommand:
            if (c == kBell)
                state_ = State::text;
            else if (c == kEscape)
                state_ = State::commandEscape;
            break;
        case State::commandEscape:
            state_ = c == '\\' ? State::text : State::operatingCommand;
            break;
        }
    }
    return plain;
}

void TextTail::Append(const std::string& text)
{
    text_ += text;
    // Trimmed in large steps, so appending stays linear.
    if (text_.size() > 2 * keep_)
        text_.erase(0, text_.size() - keep_);
}

std::string TextTail::Text() const
{
    // Between trims the buffer may hold up to twice keep_, so the exact limit is applied here.
    return text_.size() > keep_ ? text_.substr(text_.size() - keep_) : text_;
}

std::string ErrorLine(const std::string& output)
{
    std::string failure, last;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = std::min(output.find('\n', start), output.size());
        std::string line = Trimmed(output.substr(start, end - start));
        if (!line.empty()) {
            last = line;
            if (MentionsFailure(line))
                failure = WithoutLogRunOn(line);
        }
        start = end + 1;
    }
    return CutAt(failure.empty() ? last : failure, kErrorLineMostBytes);
}

}  // namespace host
