// The scene text as simdjson parses it: first the outline (the text with
// the contents of its large arrays left out, each such array an empty
// placeholder), then each window of a large array when the reader comes to
// it. Each nesting level of windows has a padded buffer and a parser of its
// own, reused from window to window, so memory stays a few windows' worth.
#pragma once

#include <simdjson.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "scene_layout.h"

namespace host::scene {

namespace json = simdjson::ondemand;

class SceneText {
public:
    // `text` must outlive this. Arrays of `windowBytes` or more of their
    // own are read in windows; text that is not plainly well formed or not
    // valid UTF-8 is parsed whole, so simdjson reports its fault as usual.
    SceneText(std::string_view text, std::size_t windowBytes);
    ~SceneText();
    SceneText(const SceneText&) = delete;
    SceneText& operator=(const SceneText&) = delete;

    // Parses the outline; the document lives as long as this.
    simdjson::error_code ParseOutline(json::document** document);

    // The large array whose placeholder starts at `location` in the text
    // being read, or null.
    const LargeArray* LargeArrayAt(const char* location) const
    {
        const Level& level = *levels_[depth_];
        return level.placeholders.empty() ? nullptr : FindPlaceholder(level, location);
    }

    // Parses window `index` of a large array met in the text being read and
    // gives its elements; the window is the text being read until
    // CloseWindow.
    simdjson::error_code OpenWindow(const LargeArray& array, std::size_t index, json::array* elements);
    // Parses the open window again, to read it afresh from its start.
    simdjson::error_code ParseWindowAgain(json::array* elements);
    void CloseWindow() { --depth_; }
    // Whether the text being read has placeholders of large arrays.
    bool WindowHasLargeArrays() const { return !levels_[depth_]->placeholders.empty(); }

private:
    struct Placeholder {
        const char* location;
        const LargeArray* array;
    };
    // One nesting level: its buffer, parser, document and placeholders.
    struct Level {
        std::unique_ptr<char[]> buffer;
        std::size_t capacity = 0;
        std::size_t size = 0;  // of the text composed in it
        json::parser parser;
        json::document document;
        std::vector<Placeholder> placeholders;
    };

    bool AddLevel();
    static const LargeArray* FindPlaceholder(const Level& level, const char* location);
    // Copies text[begin, end) into the level's buffer, leaving out the
    // contents of the large arrays listed in inner[0, count), wrapped in
    // brackets when `wrap`; false when out of memory.
    bool Compose(Level* level, std::size_t begin, std::size_t end, const std::size_t* inner, std::size_t count,
                 bool wrap);
    simdjson::error_code Parse(Level* level);

    std::string_view text_;
    SceneLayout layout_;
    std::vector<std::unique_ptr<Level>> levels_;
    std::size_t depth_ = 0;  // index of the level being read
};

}  // namespace host::scene
