// The host's side of a dialog: its gadget tree with each gadget's kind,
// value, range and enabled state, and the actions a person can take on it.
// Every action goes through the dialog's own message handler; a disabled
// gadget takes no action.
#pragma once

#include <string>
#include <vector>

#include "c4d_types.h"

class GeDialog;

namespace host {

enum class GadgetKind { staticText, comboBox, checkBox, separator, group, editText, editNumber, button };

struct ComboEntry {
    LONG value = 0;
    std::string label;
};

struct Gadget {
    GadgetKind kind = GadgetKind::staticText;
    LONG id = 0;
    LONG flags = 0;
    LONG width = 0;
    LONG height = 0;
    std::string text;                 // label, button text or text field value
    LONG borderStyle = 0;
    LONG columns = 1;                 // groups
    std::vector<ComboEntry> entries;  // combo boxes
    LONG comboValue = 0;              // combo boxes: the chosen entry's value, 0 none
    bool checked = false;             // check boxes
    double number = 0;                // number fields
    double minimum = 0, maximum = 0, step = 1;
    LONG format = 0;
    bool enabled = true;
    int parent = -1;                  // index of the enclosing group, -1 top level
};

// Why an action was refused.
// `refused`: the dialog's AskClose kept the window open.
enum class ActionResult { done, noSuchGadget, disabled, wrongKind, outOfRange, closed, refused };
const char* Describe(ActionResult result);

class DialogModel {
public:
    explicit DialogModel(GeDialog& dialog) : dialog_(dialog) {}

    const std::string& Title() const { return title_; }
    const std::vector<Gadget>& Gadgets() const { return gadgets_; }
    const Gadget* Find(LONG id) const;
    bool IsOpen() const { return open_ && !closed_; }
    bool Closed() const { return closed_; }
    LONG Result() const { return result_; }

    // What a person does.
    ActionResult ChooseEntry(LONG id, LONG value);
    ActionResult SetChecked(LONG id, bool checked);
    ActionResult TypeText(LONG id, const std::string& text);
    // Numbers outside the field's range are refused (outOfRange).
    ActionResult TypeNumber(LONG id, double value);
    ActionResult Press(LONG id);
    // Closes the dialog through its own window: asks the dialog, then closes with 0.
    ActionResult CloseWindow();

    // Used by GeDialog and GeModalDialog.
    Gadget* FindMutable(LONG id);
    void SetTitle(const std::string& title) { title_ = title; }
    bool Add(Gadget gadget);
    bool BeginGroup(Gadget group);
    bool EndGroup();
    void RequestClose(LONG result);
    void SetOpen(bool open) { open_ = open; }

private:
    ActionResult Act(LONG id);

    GeDialog& dialog_;
    std::string title_;
    std::vector<Gadget> gadgets_;
    std::vector<int> openGroups_;
    bool open_ = false;
    bool closed_ = false;
    LONG result_ = 0;
};

}  // namespace host
