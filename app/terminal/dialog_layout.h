// Where each gadget of a dialog goes on a character grid: the top level is
// one column, a group puts its members into its number of columns side by
// side, and the layout flags align or stretch a gadget in its cell.
#pragma once

#include <string>
#include <vector>

#include "dialog_model.h"

namespace app {

// Host size units per character column, for fields sized in host units.
constexpr LONG kHostUnitsPerColumn = 8;
// The narrowest text and number fields, in characters inside their brackets.
constexpr int kMinimumTextColumns = 8;
constexpr int kMinimumNumberColumns = 6;
// Columns between the cells of a group.
constexpr int kColumnGap = 2;
// The brackets around a field, a combo box or a button, and a combo box's arrow (" v").
constexpr int kBracketColumns = 2;
constexpr int kComboArrowColumns = 2;
// What a combo box shows before an entry is chosen.
constexpr const char* kComboPlaceholder = "(choose)";

struct PlacedGadget {
    int index = 0;  // into DialogModel::Gadgets()
    int row = 0, column = 0;
    int width = 0, height = 1;
};

struct DialogLayout {
    std::vector<PlacedGadget> placed;  // in the order of the gadgets
    int width = 0, height = 0;         // of the dialog's inside
};

DialogLayout LayOutDialog(const host::DialogModel& dialog);

// What a number field shows for its value, and its range ("0..90").
std::string NumberText(const host::Gadget& gadget, double value);
std::string RangeText(const host::Gadget& gadget);
// The label of a combo box's chosen entry, or the placeholder.
std::string ComboText(const host::Gadget& gadget);
// The width of the field part of a text or number field, brackets included.
int FieldWidth(const host::Gadget& gadget);

}  // namespace app
