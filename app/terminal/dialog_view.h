// A dialog drawn in the terminal from its gadget tree, worked with the keys:
// Tab, Shift-Tab and arrows move between the enabled gadgets, Space toggles
// a check box, Enter presses a button or opens a combo box, typing edits a
// text or number field, Esc closes the dialog through its window.
#pragma once

#include "curses_screen.h"
#include "dialog_model.h"

namespace app {

// Lets the person work in the open dialog until it has closed.
void RunDialogView(CursesScreen& screen, host::DialogModel& dialog);

// Reads a number as a person types it ("12", " -3.5 "); false when it is none.
bool ParseNumber(const std::string& text, double* value);

}  // namespace app
