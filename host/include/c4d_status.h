// The host's status bar: a line of text and a progress bar that show how
// long work is going.
#pragma once

#include "c4d_string.h"
#include "c4d_types.h"

// The status line's text, e.g. "Exporting 12 of 3000: Body".
void StatusSetText(const String& text);
// The progress of the current step, 0 to 100 (clamped).
void StatusSetBar(LONG percent);
// The status line is empty again: no text, no bar.
void StatusClear();
