// Cuts are guesses made from a glance at the text, never trusted: a chunk
// cut inside a comment, CDATA or an attribute value fails its parse and is
// read by the document's parser instead.
#include "chunk_cuts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace convert {
namespace {

// How far beyond each chunkBytes step a cut between siblings is looked for.
constexpr std::size_t kCutSearchBytes = 64 << 10;

bool IsNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '>' || c == '/';
}

// The name of the tag that ends with the '>' at `close`, when it is an end
// tag or an empty element's tag; empty otherwise.
std::string_view ClosedName(const char* data, std::size_t begin, std::size_t close)
{
    std::size_t open = close;
    while (open > begin && data[open] != '<')
        --open;
    if (data[open] != '<' || close < open + 2)
        return {};
    std::size_t start = open + 1;
    if (data[start] == '/')
        ++start;
    else if (data[close - 1] != '/')
        return {};  // a start tag: its element goes on
    std::size_t end = start;
    while (end < close && !IsNameEnd(data[end]))
        ++end;
    return std::string_view(data + start, end - start);
}

// Whether the next tag after `at` opens an element named `name`.
bool NextTagOpens(const char* data, std::size_t at, std::size_t size, std::string_view name)
{
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\n' || data[at] == '\r'))
        ++at;
    return at + 1 + name.size() < size && data[at] == '<' && std::string_view(data + at + 1, name.size()) == name &&
           IsNameEnd(data[at + 1 + name.size()]);
}

}  // namespace

std::size_t CutAfter(const char* data, std::size_t size, std::size_t from)
{
    const std::size_t limit = std::min(size, from + kCutSearchBytes);
    std::size_t first = size;
    for (std::size_t at = from; at < limit; ++at) {
        if (data[at] != '>')
            continue;
        first = std::min(first, at + 1);
        std::string_view name = ClosedName(data, from > kCutSearchBytes ? from - kCutSearchBytes : 0, at);
        if (!name.empty() && NextTagOpens(data, at + 1, size, name))
            return at + 1;
    }
    if (first == size) {
        const void* mark = std::memchr(data + from, '>', size - from);
        first = mark == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(mark) - data) + 1;
    }
    return first;
}

}  // namespace convert
