// Texts as the host shows them to a person: a name or a message too long to
// read is shortened in its middle, saying how much was left out. Records
// (the transcript) and files keep every text whole.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// A name in a message the host composes (an object in a list of choices).
constexpr std::size_t kShownNameBytes = 256;
// A whole message box or console line, whatever the plug-in put in it.
constexpr std::size_t kShownMessageBytes = 1024;

// `text` itself when it has at most `limit` bytes; else its start and its
// end, cut between characters, around "…[N bytes left out]…", together
// about `limit` bytes.
std::string ShortenedForDisplay(const std::string& text, std::size_t limit);

}  // namespace host
