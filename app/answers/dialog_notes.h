// What the host says of the export dialog's answers, the same on the
// command line and in the terminal: why a gadget is disabled, and what the
// range became where the dialog's own rule took the answer otherwise.
#pragma once

#include <optional>
#include <string>

#include "dialog_model.h"

namespace app {

// Why the gadget labelled `label` is disabled, as " (...)" to follow a
// refusal, e.g. " (the document has no takes)"; empty where the dialog's
// state tells nothing more.
std::string DisabledReason(const host::DialogModel& dialog, const std::string& label);

// The dialog's own rule, which it applies at OK without a word: a start
// frame at or past the end frame takes the whole animation instead. What
// the range became, when the rule changes it: "the start frame 20 is at or
// past the end frame 5: the dialog exports the whole animation instead,
// frames 0 to 30".
std::optional<std::string> RangeResetNote(const host::DialogModel& dialog);

}  // namespace app
