// Where a document is cut into chunks for the chunk parsers: after a tag
// that closes an element which a sibling of its name follows, so that the
// chunks are most likely runs of whole elements.
#pragma once

#include <cstddef>

namespace convert {

// The cut at or after `from` in the `size` bytes at `data`: just after such
// a tag within a short stretch, else just after the first '>' (or the end).
std::size_t CutAfter(const char* data, std::size_t size, std::size_t from);

}  // namespace convert
