// The terminal's file selector: a path prompt under the selector's title
// that starts in the current directory and completes paths with Tab.
#pragma once

#include <optional>
#include <string>

#include "c4d_types.h"
#include "curses_screen.h"

namespace app {

// The selector that asks for the XML converter starts with the converter
// when it is on PATH.
constexpr const char* kConverterSelectorTitle = "Select the XML converter";
constexpr const char* kConverterProgram = "OgreXMLConverter";

// The path a person chose for a selector of `mode` (0 open, 1 save,
// 2 directory), or nullopt when they cancelled with Esc.
std::optional<std::string> PromptForPath(CursesScreen& screen, const std::string& title, LONG mode);

// What the prompt starts with: the current directory with a '/', or the
// converter's path for the converter's selector.
std::string InitialPath(const std::string& title);

}  // namespace app
