// Dialogs and their gadgets, message boxes and the console.
#pragma once

#include <memory>

#include "c4d_baselist.h"
#include "c4d_string.h"

// Layout flags.
constexpr LONG BFH_CENTER = 0;
constexpr LONG BFV_TOP = 1;
constexpr LONG BFV_BOTTOM = 2;
constexpr LONG BFH_LEFT = 8;
constexpr LONG BFH_RIGHT = 16;
constexpr LONG BFH_FIT = 24;
constexpr LONG BFH_SCALE = 32;
constexpr LONG BFH_SCALEFIT = 56;

// Border styles of static texts.
constexpr LONG BORDER_NONE = 0;
constexpr LONG BORDER_THIN_IN = 5;
constexpr LONG BORDER_GROUP_TOP = 12;

// Display formats of number fields.
constexpr LONG FORMAT_REAL = MakeFourCC('f', 'r', 'e', 'a');
constexpr LONG FORMAT_LONG = MakeFourCC('f', 'l', 'n', 'g');

// The message of a gadget action, with the gadget's ID under BFM_ACTION_ID.
constexpr LONG BFM_ACTION = MakeFourCC('B', 'a', 'c', 't');
constexpr LONG BFM_ACTION_ID = MakeFourCC('B', 'a', 'i', 'd');
constexpr LONG BFM_ACTION_VALUE = MakeFourCC('B', 'a', 'v', 'l');

namespace host {
class DialogModel;
}

class GeDialog {
public:
    C4D_HOST_ALLOCATED

    GeDialog();
    GeDialog(const GeDialog&) = delete;
    GeDialog& operator=(const GeDialog&) = delete;
    virtual ~GeDialog();

    virtual Bool CreateLayout();
    virtual Bool InitValues();
    virtual Bool CoreMessage(LONG id, const BaseContainer& msg);
    virtual Bool Command(LONG id, const BaseContainer& msg);
    // Called when the person closes the window itself; return 0 to let it close.
    virtual Bool AskClose();
    virtual void Timer(const BaseContainer& msg);
    virtual void DestroyWindow();
    // The dialog's message handler; gadget actions arrive as BFM_ACTION.
    virtual LONG Message(const BaseContainer& msg, BaseContainer& result);

    Bool SetTitle(const String& title);
    Bool AddStaticText(LONG id, LONG flags, LONG initw, LONG inith, const String& name, LONG borderStyle);
    Bool AddComboBox(LONG id, LONG flags, LONG initw = 0, LONG inith = 0, Bool specialAlign = 0);
    // An entry of combo box `id` with value `subId`.
    Bool AddChild(LONG id, LONG subId, const String& label);
    Bool AddCheckbox(LONG id, LONG flags, LONG initw, LONG inith, const String& name);
    Bool AddSeparatorH(LONG initw, LONG flags = BFH_FIT);
    Bool GroupBegin(LONG id, LONG flags, LONG cols, LONG rows, const String& title, LONG groupFlags);
    Bool GroupEnd();
    Bool AddEditText(LONG id, LONG flags, LONG initw = 0, LONG inith = 0, LONG editFlags = 0);
    Bool AddEditNumber(LONG id, LONG flags, LONG initw = 0, LONG inith = 0);
    Bool AddButton(LONG id, LONG flags, LONG initw, LONG inith, const String& name);

    Bool SetBool(LONG id, Bool value, Bool tristate = 0);
    Bool SetString(LONG id, const String& value, Bool tristate = 0, LONG flags = 0);
    Bool SetReal(LONG id, Real value, Real min, Real max, Real step = 1, LONG format = FORMAT_REAL,
                 Real min2 = 0, Real max2 = 0, Bool quadScale = 0, Bool tristate = 0);
    // A combo box: chooses its entry of value `value` (none: 0 for no
    // entry); a number field: shows `value` within its range.
    Bool SetLong(LONG id, LONG value);
    Bool GetBool(LONG id, Bool& value) const;
    Bool GetLong(LONG id, LONG& value) const;
    Bool GetString(LONG id, String& value) const;
    Bool GetReal(LONG id, Real& value) const;
    Bool Enable(LONG id, Bool enabled);

#ifdef C4D_HOST_SIDE
    // Host side: the gadgets, their state and the dialog's closing, owned by
    // the dialog.
    host::DialogModel& HostModel() { return *model_; }
#endif

private:
    std::unique_ptr<host::DialogModel> model_;
};

class GeModalDialog : public GeDialog {
public:
    // Lays the dialog out, lets the person work in it and returns its result
    // when it has closed. A close requested during the layout returns at once.
    Bool Open(LONG xpos = -1, LONG ypos = -1, LONG defaultw = 0, LONG defaulth = 0);
    Bool Close(Bool result);
    LONG Message(const BaseContainer& msg, BaseContainer& result) override;
};

// A modal message box with an OK button.
void MessageDialog(const String& text);
// A line on the host's console.
void GePrint(const String& text);
