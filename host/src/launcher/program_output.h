// What a program run by the launcher printed: its output without terminal
// control sequences, the end of it kept in memory, and the one line that
// says why it failed.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Removes terminal control sequences (colours, cursor moves, titles) from a
// stream of text that arrives in pieces: ESC [ ... final byte, ESC ] ...
// BEL or ESC \, and two-byte ESC sequences. Carriage returns become line
// breaks; other bytes pass unchanged.
class TerminalCodeFilter {
public:
    // The plain text of `count` more bytes.
    std::string Feed(const char* data, std::size_t count);

private:
    enum class State { text, escape, controlSequence, operatingCommand, commandEscape };
    State state_ = State::text;
};

// The end of a text, at most `keep` bytes of it, fed in pieces.
class TextTail {
public:
    explicit TextTail(std::size_t keep) : keep_(keep) {}
    void Append(const std::string& text);
    std::string Text() const;

private:
    std::size_t keep_;
    std::string text_;
};

// The line of a failed program's output that says why: the last line that
// mentions an error or an exception (OgreXMLConverter's "Error: ..."), but
// for the warnings OgreXMLConverter logs as errors and goes on after (an
// empty material name); else the last line that is not blank; blanks at
// its ends trimmed, cut to a length a message can show. Empty when the
// output has no such line.
std::string ErrorLine(const std::string& output);

}  // namespace host
