// A popup list over the current screen to choose one item from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "curses_screen.h"

namespace app {

// Shows `items` in a box whose top left corner is near (row, column), with
// `initial` selected; arrows, Page Up/Down, Home and End move, Enter
// chooses, Esc cancels (nullopt).
std::optional<std::size_t> ChooseFromList(CursesScreen& screen, const std::vector<std::string>& items,
                                          std::size_t initial, int row, int column);

}  // namespace app
