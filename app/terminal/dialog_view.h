// A dialog drawn in the terminal from its gadget tree, worked with the keys:
// Tab, Shift-Tab and arrows move between the enabled gadgets, Space toggles
// a check box, Enter presses a button or opens a combo box, typing edits a
// text or number field, Esc closes the dialog through its window. Check
// boxes of the host's own follow below the dialog's frame, in the same
// round of the focus.
#pragma once

#include <string>
#include <vector>

#include "curses_screen.h"
#include "dialog_model.h"

namespace app {

// A choice of the host, not of the dialog: the dialog never sees it.
struct HostCheckBox {
    std::string label;
    bool checked = false;
};

// Lets the person work in the open dialog until it has closed.
void RunDialogView(CursesScreen& screen, host::DialogModel& dialog, std::vector<HostCheckBox>& hostBoxes);

// Reads a number as a person types it ("12", " -3.5 "); false when it is none.
bool ParseNumber(const std::string& text, double* value);

}  // namespace app
