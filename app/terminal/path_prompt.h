// The terminal's file selector: a path prompt under the selector's title
// that starts in the current directory and completes paths with Tab.
#pragma once

#include <optional>
#include <string>

#include "c4d_types.h"
#include "curses_screen.h"

namespace app {

// The selector that asks for the XML converter starts with the converter
// (see InitialPath).
constexpr const char* kConverterSelectorTitle = "Select the XML converter";

// The path a person chose for a selector of `mode` (0 open, 1 save,
// 2 directory), or nullopt when they cancelled with Esc.
std::optional<std::string> PromptForPath(CursesScreen& screen, const std::string& title, LONG mode);

// What the prompt starts with: the current directory with a '/', or for the
// converter's selector the converter the build was set up with (the CMake
// setting UMBRIX_OGRE_CONVERTER) when it is executable, else the program of
// its name on PATH.
std::string InitialPath(const std::string& title);

}  // namespace app
