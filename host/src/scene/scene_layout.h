// Where the large arrays of a scene text lie, found by one pass over the
// bytes before any parsing, so that simdjson can parse them a window of
// whole elements at a time and its structural index never covers the file.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace host::scene {

// Arrays whose own text (without the large arrays inside them) reaches this
// many bytes are read in windows of about this many bytes.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;

// Whole elements of a large array, parsed together: the text from the byte
// after the '[' or ',' before its first element to the ',' or ']' after its
// last one.
struct ArrayWindow {
    std::size_t begin;
    std::size_t end;
};

// A large array: its brackets, its element count, the nesting depth of its
// elements (1 for the elements of a root array), its windows and the large
// arrays directly inside it (ranges of SceneLayout's lists).
struct LargeArray {
    std::size_t open;
    std::size_t close;
    std::size_t elements;
    std::size_t depth;
    std::size_t firstWindow, windowCount;
    std::size_t firstInner, innerCount;
};

struct SceneLayout {
    std::vector<LargeArray> arrays;
    std::vector<ArrayWindow> windows;
    std::vector<std::size_t> inner;     // indices into arrays, each group in text order
    std::vector<std::size_t> topLevel;  // the large arrays outside any other, in text order
};

// Finds the large arrays of `text`. Returns false for text that is not
// plainly well formed (brackets that do not match, an unclosed string, a
// control character in a string, nesting deeper than `maxDepth`): such text
// is parsed whole, so that its fault is reported as for any other document.
bool FindLargeArrays(std::string_view text, std::size_t windowBytes, std::size_t maxDepth, SceneLayout* layout);

}  // namespace host::scene
