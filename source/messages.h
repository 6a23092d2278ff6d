// Every text of the plug-in that the person sees: message boxes, the
// console line, selector titles, the dialog's labels and the menu entry.
// Texts built around a name take it here and put it between quotes.
#pragma once

#include "c4d.h"

// An allocation stopped a file from being written.
String NotEnoughMemoryText(const Filename& file);
