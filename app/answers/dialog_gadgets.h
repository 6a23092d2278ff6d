// Finding a dialog's gadgets by what a person reads on them.
#pragma once

#include <string>

#include "dialog_model.h"

namespace app {

// The first gadget of `kind` whose text is `label` (blanks at the ends ignored).
const host::Gadget* FindLabelled(const host::DialogModel& dialog, host::GadgetKind kind, const std::string& label);
// The first gadget of `kind` after the static text `label`; without that
// text, the first gadget of `kind`.
const host::Gadget* FindAfterLabel(const host::DialogModel& dialog, host::GadgetKind kind,
                                   const std::string& label);
// The first entry of a combo box labelled `label`, or null.
const host::ComboEntry* FindEntry(const host::Gadget* combo, const std::string& label);
// The label of the entry chosen in the combo box after the static text
// `label`, or empty when none is chosen.
std::string ChosenEntryLabel(const host::DialogModel& dialog, const std::string& label);

// The exporter's check box that asks for the converter to be run.
constexpr const char* kConvertLabel = "Convert XML files";
// Whether the check box labelled `label` is there and on.
bool IsChecked(const host::DialogModel& dialog, const std::string& label);

}  // namespace app
