// Composing and parsing the outline and the windows of a scene text.
#include "scene_text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "memory/no_throw.h"

namespace host::scene {

// Text that is not valid UTF-8, a search that fails and one that runs out of memory all end with
// `found` false. The layout is then emptied, as it may be half filled, and Compose copies the text
// whole.
SceneText::SceneText(std::string_view text, std::size_t windowBytes) : text_(text)
{
    bool found = false;
    if (simdjson::validate_utf8(text.data(), text.size()))
        WithoutThrowing([&] { found = FindLargeArrays(text, windowBytes, simdjson::DEFAULT_MAX_DEPTH, &layout_); });
    if (!found)
        layout_ = SceneLayout{};
}

SceneText::~SceneText() = default;

// The binary search needs the placeholders in order of location, which Compose ensures by adding
// them in text order. An array that was not cut short has no exact match and gives null.
const LargeArray* SceneText::FindPlaceholder(const Level& level, const char* location)
{
    auto found = std::lower_bound(level.placeholders.begin(), level.placeholders.end(), location,
                                  [](const Placeholder& placeholder, const char* at) { return placeholder.location < at; });
    return found != level.placeholders.end() && found->location == location ? found->array : nullptr;
}

bool SceneText::Compose(Level* level, std::size_t begin, std::size_t end, const std::size_t* inner, std::size_t count,
                        bool wrap)
{
    // Placeholders keep both brackets, so only the contents go.
    std::size_t needed = end - begin + (wrap ? 2 : 0);
    // For {"a":[1,2,3]} with its array listed, the 13 characters lose the 5 between the brackets,
    // leaving the 8 of {"a":[]}.
    for (std::size_t i = 0; i < count; ++i)
        needed -= layout_.arrays[inner[i]].close - layout_.arrays[inner[i]].open - 1;
    // Growing to at least twice the old capacity keeps reallocations few. After a failed
    // allocation the capacity is 0, so it never claims room that is not there.
    if (level->capacity < needed + simdjson::SIMDJSON_PADDING) {
        std::size_t capacity = std::max(needed + simdjson::SIMDJSON_PADDING, 2 * level->capacity);
        level->buffer.reset(new (std::nothrow) char[capacity]);
        level->capacity = level->buffer ? capacity : 0;
        if (!level->buffer)
            return false;
    }
    level->placeholders.clear();
    // With the room reserved here, the push_back calls below cannot throw.
    if (!WithoutThrowing([&] { level->placeholders.reserve(count); }))
        return false;
    char* out = level->buffer.get();
    if (wrap)
        *out++ = '[';
    std::size_t from = begin;
    for (std::size_t i = 0; i < count; ++i) {
        const LargeArray& array = layout_.arrays[inner[i]];
        // The copy includes the opening bracket, so out - 1 is the placeholder's location.
        std::memcpy(out, text_.data() + from, array.open + 1 - from);
        out += array.open + 1 - from;
        level->placeholders.push_back({out - 1, &array});
        *out++ = ']';
        from = array.close + 1;
    }
    std::memcpy(out, text_.data() + from, end - from);
    out += end - from;
    if (wrap)
        *out++ = ']';
    // simdjson may read this far past the end of the text; the capacity test counted these bytes.
    std::memset(out, ' ', simdjson::SIMDJSON_PADDING);
    level->size = needed;
    return true;
}

simdjson::error_code SceneText::Parse(Level* level)
{
    return level->parser.iterate(level->buffer.get(), level->size, level->capacity).get(level->document);
}

// Levels are held by pointer so that they stay put when the vector grows: documents already handed
// out point into them.
bool SceneText::AddLevel()
{
    return WithoutThrowing([&] { levels_.push_back(std::make_unique<Level>()); });
}

simdjson::error_code SceneText::ParseOutline(json::document** document)
{
    depth_ = 0;
    if (levels_.empty() && !AddLevel())
        return simdjson::MEMALLOC;
    Level* level = levels_.front().get();
    if (!Compose(level, 0, text_.size(), layout_.topLevel.data(), layout_.topLevel.size(), false))
        return simdjson::MEMALLOC;
    *document = &level->document;
    return Parse(level);
}

simdjson::error_code SceneText::OpenWindow(const LargeArray& array, std::size_t index, json::array* elements)
{
    // The window goes one level deeper, leaving the buffer of the text around it intact. The level
    // is kept for later windows.
    if (depth_ + 1 == levels_.size() && !AddLevel())
        return simdjson::MEMALLOC;
    Level* level = levels_[depth_ + 1].get();
    const ArrayWindow& window = layout_.windows[array.firstWindow + index];
    // The large arrays inside this window, among those inside the array.
    const std::size_t* inner = layout_.inner.data() + array.firstInner;
    const std::size_t* innerEnd = inner + array.innerCount;
    // Both searches need the inner arrays ordered by opening bracket; together they select those
    // opening in [begin, end) of the window.
    const std::size_t* first = std::lower_bound(
        inner, innerEnd, window.begin, [&](std::size_t i, std::size_t at) { return layout_.arrays[i].open < at; });
    const std::size_t* last = std::lower_bound(
        first, innerEnd, window.end, [&](std::size_t i, std::size_t at) { return layout_.arrays[i].open < at; });
    if (!Compose(level, window.begin, window.end, first, static_cast<std::size_t>(last - first), true))
        return simdjson::MEMALLOC;
    if (auto code = Parse(level))
        return code;
    if (auto code = level->document.get_array().get(*elements))
        return code;
    // Raised only on success, so a failed call must not be followed by CloseWindow.
    ++depth_;
    return simdjson::SUCCESS;
}

// An on-demand document is read forwards once, so starting over needs a new parse; the buffer
// still holds the window.
simdjson::error_code SceneText::ParseWindowAgain(json::array* elements)
{
    Level* level = levels_[depth_].get();
    if (auto code = Parse(level))
        return code;
    return level->document.get_array().get(*elements);
}

}  // namespace host::scene
