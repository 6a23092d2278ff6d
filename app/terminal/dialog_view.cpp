// Drawing a dialog's gadgets in the terminal and turning keys into the
// dialog's actions. The gadgets' state is read from the model on every
// redraw, so it always shows what the dialog itself has set; an action the
// dialog refuses is said in the status line, with why where it is disabled.
#include "dialog_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "c4d_gui.h"
#include "dialog_layout.h"
#include "dialog_notes.h"
#include "line_editor.h"
#include "popup_list.h"

namespace app {

namespace {

// The dialog's frame: a border and a blank column on either side.
constexpr int kFrameColumns = 2;
constexpr int kFrameRows = 1;
constexpr const char* kDialogHint = "Tab/arrows move  Space toggles  Enter presses or opens  Esc cancels";

// A disabled check box takes the focus too, so that a person who tries it
// is told why it is disabled (the document has no takes); other gadgets
// take it only while enabled.
bool IsFocusable(const host::Gadget& gadget)
{
    switch (gadget.kind) {
    case host::GadgetKind::checkBox:
        return true;
    case host::GadgetKind::comboBox:
    case host::GadgetKind::editText:
    case host::GadgetKind::editNumber:
    case host::GadgetKind::button:
        return gadget.enabled;
    default:
        return false;
    }
}

// The two kinds whose text goes through editor_ before the dialog sees it.
bool IsField(const host::Gadget& gadget)
{
    return gadget.kind == host::GadgetKind::editText || gadget.kind == host::GadgetKind::editNumber;
}

// Adds blanks on the left only: "OK" in 10 columns gets 4. Padded fills up the right, where an odd
// blank ends up.
std::string Centered(const std::string& text, int width)
{
    int left = std::max(0, (width - static_cast<int>(text.size())) / 2);
    return std::string(static_cast<std::size_t>(left), ' ') + text;
}

// Exactly `width` characters, cut or filled. A negative width counts as 0, since the cast would
// turn it into a huge size.
std::string Padded(const std::string& text, int width)
{
    std::string padded = text.substr(0, static_cast<std::size_t>(std::max(0, width)));
    padded.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
    return padded;
}

// The host's check boxes start a row below the dialog's frame.
constexpr int kHostBoxGapRows = 1;

// One modal run of a dialog. Keys either move focus_, change the text in editor_ or call an action
// of the model. Typed text stays in the editor until Commit hands it over, on Enter or before the
// focus moves. Paint and the key handling share layout_, top_ and left_, so a list can open at the
// place where its combo box was last drawn.
class DialogView {
public:
    DialogView(CursesScreen& screen, host::DialogModel& dialog, std::vector<HostCheckBox>& hostBoxes)
        : screen_(screen), dialog_(dialog), hostBoxes_(hostBoxes)
    {
    }

    // The layer keeps the view on the screen for the whole loop. Each turn repairs the focus
    // before it draws, because the last action may have changed which gadgets are enabled, and
    // ends once an action or Escape has closed the dialog.
    void Run()
    {
        CursesScreen::Layer layer(screen_, [this](ScreenSize* need) { return Paint(need); }, kDialogHint);
        while (dialog_.IsOpen()) {
            KeepFocusValid();
            screen_.Redraw();
            int key = screen_.ReadKey();
            // ReadKey has redrawn already; the key means nothing to the dialog.
            if (key == KEY_RESIZE)
                continue;
            // Escape works even when the terminal is too small to show the dialog. Other keys are
            // dropped then, as they would act on gadgets nobody can see.
            if (key == kEscapeKey)
                CloseWindow();
            else if (!screen_.TooSmall())
                Handle(key);
        }
    }

private:
    const std::vector<host::Gadget>& Gadgets() const { return dialog_.Gadgets(); }
    // Null when nothing has the focus and also when one of the host's boxes has it.
    const host::Gadget* Focused() const
    {
        return focus_ >= 0 && static_cast<std::size_t>(focus_) < Gadgets().size()
                   ? &Gadgets()[static_cast<std::size_t>(focus_)]
                   : nullptr;
    }

    // Focus positions go through the dialog's gadgets, then the host's boxes.
    int FocusCount() const { return static_cast<int>(Gadgets().size() + hostBoxes_.size()); }
    // With 5 gadgets, focus position 6 is box 1; positions 0 to 4 give a negative box and so null.
    HostCheckBox* FocusedHostBox() const
    {
        int box = focus_ - static_cast<int>(Gadgets().size());
        return focus_ >= 0 && box >= 0 && box < static_cast<int>(hostBoxes_.size())
                   ? &hostBoxes_[static_cast<std::size_t>(box)]
                   : nullptr;
    }
    // Positions past the gadgets are the host's boxes, which can always take the focus.
    bool IsFocusableAt(int index) const
    {
        return static_cast<std::size_t>(index) >= Gadgets().size() ||
               IsFocusable(Gadgets()[static_cast<std::size_t>(index)]);
    }

    // The next focusable position after `from` in direction `step`, cyclic.
    int Next(int from, int step) const
    {
        int count = FocusCount();
        // Runs up to `count`, so the start itself is tried last: a lone focusable position returns
        // to itself, and -1 means there is none.
        for (int i = 1; i <= count; ++i) {
            // The second % is needed because the remainder of a negative number is negative: one
            // step back from 0 of 4 gives -1, then (-1 + 4) % 4 = 3. Starting from -1, a step
            // forward gives 0.
            int index = ((from + step * i) % count + count) % count;
            if (IsFocusableAt(index))
                return index;
        }
        return -1;
    }

    // After any action the focused gadget may have been disabled.
    void KeepFocusValid()
    {
        if (FocusCount() == 0) {
            focus_ = -1;
            return;
        }
        // A host box is never disabled, so the focus can stay there.
        if (FocusedHostBox() != nullptr)
            return;
        const host::Gadget* focused = Focused();
        if (focused == nullptr || !IsFocusable(*focused)) {
            // Moves on to the next gadget or box that can take the focus. The editor's text
            // belonged to the old position, so editing_ is dropped with it.
            focus_ = Next(focus_ < 0 ? -1 : focus_, 1);
            editing_ = -1;
        }
        focused = Focused();
        // The editor is loaded only when it does not hold this field yet. This runs before every
        // key, and an unconditional reset would wipe out what has been typed.
        if (focused != nullptr && IsField(*focused) && editing_ != focus_) {
            editing_ = focus_;
            editor_.Reset(FieldText(*focused));
        }
    }

    // The one text form of a field's value: it is drawn, loaded into the editor and compared by
    // Commit, so an untouched number always compares equal.
    static std::string FieldText(const host::Gadget& gadget)
    {
        return gadget.kind == host::GadgetKind::editNumber ? NumberText(gadget, gadget.number) : gadget.text;
    }

    // Moving the focus is tried first, so Tab, Up and Down leave any gadget. Left and Right move
    // it only outside a field, where they are the caret's.
    void Handle(int key)
    {
        const host::Gadget* focused = Focused();
        bool inField = focused != nullptr && IsField(*focused);
        if (key == kTabKey || key == KEY_DOWN || (key == KEY_RIGHT && !inField))
            MoveFocus(1);
        else if (key == KEY_BTAB || key == KEY_UP || (key == KEY_LEFT && !inField))
            MoveFocus(-1);
        else if (HostCheckBox* box = FocusedHostBox()) {
            if (key == ' ' || IsEnterKey(key))
                box->checked = !box->checked;
        } else if (focused == nullptr)
            return;
        else if (inField)
            HandleFieldKey(key);
        else if (key == ' ' || IsEnterKey(key))
            Activate(*focused);
    }

    // Enter hands the text over but leaves the focus where it is.
    void HandleFieldKey(int key)
    {
        if (IsEnterKey(key))
            Commit();
        else
            editor_.HandleKey(key);
    }

    // The text goes to the dialog first; when it is refused the focus stays, so the person sees
    // which field the message is about.
    void MoveFocus(int step)
    {
        if (!Commit())
            return;
        focus_ = Next(focus_, step);
    }

    // Hands a field's edited text to the dialog; false when it was refused
    // and the focus must stay.
    bool Commit()
    {
        // Without a field being edited at the focus there is nothing to hand over, and the move
        // may go on.
        if (editing_ < 0 || editing_ != focus_)
            return true;
        const host::Gadget& field = Gadgets()[static_cast<std::size_t>(editing_)];
        const std::string typed = editor_.Text();
        // Unchanged text is not sent, so passing through a field with Tab causes no action in the
        // dialog.
        if (typed == FieldText(field))
            return true;
        if (field.kind == host::GadgetKind::editText)
            return Report(dialog_.TypeText(field.id, typed), field);
        double value = 0;
        if (!ParseNumber(typed, &value)) {
            screen_.SetStatus("Not a number: enter one from " + NumberText(field, field.minimum) + " to " +
                              NumberText(field, field.maximum));
            // The model never saw the text, so the field goes back to the value it still has.
            editor_.Reset(FieldText(field));
            return false;
        }
        return Report(dialog_.TypeNumber(field.id, value), field);
    }

    // Shows why an action was refused; a refused field goes back to its value.
    bool Report(host::ActionResult result, const host::Gadget& gadget)
    {
        // An action that closed the dialog has succeeded as well.
        if (result == host::ActionResult::done || result == host::ActionResult::closed)
            return true;
        if (result == host::ActionResult::outOfRange)
            screen_.SetStatus("Out of range: enter a number from " + NumberText(gadget, gadget.minimum) + " to " +
                              NumberText(gadget, gadget.maximum));
        else
            screen_.SetStatus(std::string("Refused: ") + host::Describe(result) +
                              (result == host::ActionResult::disabled ? DisabledReason(dialog_, gadget.text) : ""));
        // Only fields have text of their own to undo; the other gadgets are drawn from the model
        // and show its state anyway.
        if (IsField(gadget))
            editor_.Reset(FieldText(gadget));
        return false;
    }

    void Activate(const host::Gadget& focused)
    {
        // A copy: the action may reach back into the dialog's gadgets.
        const host::Gadget gadget = focused;
        LONG id = gadget.id;
        switch (gadget.kind) {
        case host::GadgetKind::checkBox:
            // Asks for the opposite of the present state. A disabled box gets here too, and Report
            // then says why it is refused.
            Report(dialog_.SetChecked(id, !gadget.checked), gadget);
            break;
        case host::GadgetKind::button:
            Report(dialog_.Press(id), gadget);
            break;
        case host::GadgetKind::comboBox:
            OpenCombo(gadget);
            break;
        default:
            break;
        }
    }

    void OpenCombo(const host::Gadget& combo)
    {
        if (combo.entries.empty()) {
            screen_.SetStatus("Nothing to choose from");
            return;
        }
        std::vector<std::string> labels;
        // The list starts on the entry that holds the current value, or on the first when no entry
        // matches.
        std::size_t initial = 0;
        for (std::size_t i = 0; i < combo.entries.size(); ++i) {
            labels.push_back(combo.entries[i].label);
            if (combo.entries[i].value == combo.comboValue)
                initial = i;
        }
        // The chosen index is looked up in the same entries the labels were taken from, whatever
        // the dialog does while the list is open.
        const host::Gadget copy = combo;
        // Below the combo box; a copy, as every redraw lays the dialog out anew.
        const PlacedGadget placed = layout_.placed[static_cast<std::size_t>(focus_)];
        // The list opens on the row under the combo box, at its left edge. Leaving it without a
        // choice gives no value, and the dialog is not told anything.
        std::optional<std::size_t> chosen =
            ChooseFromList(screen_, labels, initial, top_ + placed.row + 1, left_ + placed.column);
        if (chosen)
            Report(dialog_.ChooseEntry(copy.id, copy.entries[*chosen].value), copy);
    }

    // The dialog may decline to close; Run then goes on, and the status line says why nothing
    // seems to happen.
    void CloseWindow()
    {
        dialog_.CloseWindow();
        if (dialog_.IsOpen())
            screen_.SetStatus("The dialog stays open");
    }

    // Called from Redraw. It lays the dialog out, checks the size and only then draws. At first
    // top_ and left_ are the corner of the frame; they then move to the inside, which is what the
    // gadgets' places are relative to.
    bool Paint(ScreenSize* need)
    {
        layout_ = LayOutDialog(dialog_);
        int width = layout_.width + 2 * kFrameColumns;
        int height = layout_.height + 2 * kFrameRows;
        int hostRows = hostBoxes_.empty() ? 0 : kHostBoxGapRows + static_cast<int>(hostBoxes_.size());
        for (const HostCheckBox& box : hostBoxes_)
            width = std::max(width, HostBoxColumns(box) + 2 * kFrameColumns);
        // ContentRows leaves out the status line, so the size asked for has one row more. A layout
        // of 60 by 18 with two short host boxes takes 64 columns and 20 + 3 rows, and asks for
        // 64x24.
        if (width > screen_.Columns() || height + hostRows > screen_.ContentRows()) {
            *need = {width, height + hostRows + 1};
            return false;
        }
        top_ = 0;
        left_ = (screen_.Columns() - width) / 2;
        DrawBox(top_, left_, height, width, dialog_.Title());
        top_ += kFrameRows;
        left_ += kFrameColumns;
        for (const PlacedGadget& placed : layout_.placed)
            DrawGadget(Gadgets()[static_cast<std::size_t>(placed.index)], placed);
        // top_ already points inside the frame, so the frame row is taken off again. At a height
        // of 20 the frame covers rows 0 to 19, row 20 stays blank and the first box is on row 0 +
        // 20 + 1 = 21.
        DrawHostBoxes(top_ - kFrameRows + height + kHostBoxGapRows, left_);
        return true;
    }

    // Gives both the drawn text and, through HostBoxColumns, the width that Paint reserves for it.
    static std::string HostBoxText(const HostCheckBox& box)
    {
        return std::string(box.checked ? "[x] " : "[ ] ") + box.label;
    }
    static int HostBoxColumns(const HostCheckBox& box) { return static_cast<int>(HostBoxText(box).size()); }

    void DrawHostBoxes(int row, int column)
    {
        for (std::size_t i = 0; i < hostBoxes_.size(); ++i) {
            bool focused = FocusedHostBox() == &hostBoxes_[i];
            DrawField(row + static_cast<int>(i), column, HostBoxColumns(hostBoxes_[i]), HostBoxText(hostBoxes_[i]),
                      focused ? A_REVERSE : A_NORMAL);
        }
    }

    void DrawGadget(const host::Gadget& gadget, const PlacedGadget& placed)
    {
        int row = top_ + placed.row, column = left_ + placed.column, width = placed.width;
        bool focused = placed.index == focus_;
        // `state` shows whether the gadget is enabled, and `active` adds the focus to it. Both can
        // apply at once, since a disabled check box may have the focus.
        attr_t state = gadget.enabled ? A_NORMAL : A_DIM;
        attr_t active = state | (focused ? A_REVERSE : A_NORMAL);
        switch (gadget.kind) {
        case host::GadgetKind::staticText:
            DrawStaticText(gadget, row, column, width, state);
            break;
        case host::GadgetKind::comboBox:
            // The text gets what the brackets and arrow leave: of 20 columns, 16 are text and 4
            // are "[" and " v]".
            DrawField(row, column, width, "[" + Padded(ComboText(gadget), width - kBracketColumns - kComboArrowColumns) + " v]", active);
            break;
        case host::GadgetKind::checkBox:
            DrawField(row, column, width, std::string(gadget.checked ? "[x] " : "[ ] ") + gadget.text, active);
            break;
        case host::GadgetKind::separator:
            attron(state);
            mvhline(row, column, ACS_HLINE, width);
            attroff(state);
            break;
        case host::GadgetKind::group:
            // A group has nothing of its own to draw.
            break;
        case host::GadgetKind::editText:
        case host::GadgetKind::editNumber:
            DrawTextField(gadget, row, column, placed.index, state, active);
            break;
        case host::GadgetKind::button:
            // At a width of 12, "OK" gets 4 blanks on its left, is filled up to 10 columns and
            // then put into the brackets.
            DrawField(row, column, width, "[" + Padded(Centered(gadget.text, width - kBracketColumns), width - kBracketColumns) + "]", active);
            break;
        }
    }

    static void DrawStaticText(const host::Gadget& gadget, int row, int column, int width, attr_t state)
    {
        attr_t style = gadget.borderStyle == BORDER_THIN_IN ? A_BOLD : A_NORMAL;
        std::string::size_type start = 0;
        // <= lets an empty text still draw one blank row, and a newline at the end adds another.
        // For "a\nb" start goes 0, 2, 4 and stops past the size of 3.
        for (int line = 0; start <= gadget.text.size(); ++line) {
            std::string::size_type end = gadget.text.find('\n', start);
            if (end == std::string::npos)
                end = gadget.text.size();
            DrawField(row + line, column, width, gadget.text.substr(start, end - start), state | style);
            start = end + 1;
        }
    }

    // The field being edited shows the editor's text, not yet known to the dialog; any other field
    // shows the model's value.
    void DrawTextField(const host::Gadget& gadget, int row, int column, int index, attr_t state, attr_t active)
    {
        // Taken from the field itself and not from the placed width, as a number field also has
        // its range to its right.
        int inside = FieldWidth(gadget) - kBracketColumns;
        std::string text;
        if (index == editing_ && index == focus_) {
            std::size_t caret = 0;
            text = editor_.Visible(static_cast<std::size_t>(inside), &caret);
            // One column further for the opening bracket. It has to be set on every paint, because
            // Redraw forgets the cursor before each layer.
            screen_.PlaceCursor(row, column + 1 + static_cast<int>(caret));
        } else {
            text = FieldText(gadget);
        }
        DrawField(row, column, inside + kBracketColumns, "[" + Padded(text, inside) + "]", active);
        // The range follows after one blank column and never takes the highlight of the focus.
        if (gadget.kind == host::GadgetKind::editNumber)
            DrawField(row, column + inside + kBracketColumns + 1, static_cast<int>(RangeText(gadget).size()), RangeText(gadget),
                      state);
    }

    CursesScreen& screen_;
    host::DialogModel& dialog_;
    std::vector<HostCheckBox>& hostBoxes_;
    // From the latest Paint; OpenCombo looks up the place of the focused combo box in it.
    DialogLayout layout_;
    int top_ = 0, left_ = 0;
    // An index into the gadgets, continued through the host's boxes; -1 when nothing can take the
    // focus.
    int focus_ = -1;
    // The gadget whose text editor_ holds, or -1. Keys are edited into a field only while this
    // equals focus_.
    int editing_ = -1;
    LineEditor editor_;
};

}  // namespace

// The whole text must be one finite number, apart from blanks around it: " 2.5 " gives 2.5, while
// "3x", "inf" and an empty text are refused. The decimal sign is a point whatever the locale, as
// from_chars ignores it. *value counts only when the result is true.
bool ParseNumber(const std::string& text, double* value)
{
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars takes no leading plus, so it is skipped here. In "+-3" it is left in place, which
    // makes the text fail instead of being read as -3.
    if (*begin == '+' && begin + 1 < end && begin[1] != '-')
        ++begin;
    std::from_chars_result result = std::from_chars(begin, end, *value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

// Returns once the dialog is closed. The host's boxes are changed in place as they are toggled, so
// a cancelled dialog does not put them back.
void RunDialogView(CursesScreen& screen, host::DialogModel& dialog, std::vector<HostCheckBox>& hostBoxes)
{
    DialogView(screen, dialog, hostBoxes).Run();
}

}  // namespace app
