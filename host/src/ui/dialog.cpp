// Dialogs: the gadget functions of GeDialog on the host's dialog model, the
// modal dialog's run, the actions a person takes on a dialog, message boxes
// and console lines.
#include "c4d_gui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dialog_model.h"
#include "display_text.h"
#include "host_ui.h"

namespace host {
namespace {

// Walks up the parent indices to the top level, so one disabled group shuts off whatever lies
// below it at any depth, though those gadgets keep their own flag. The walk ends because
// DialogModel::Add gives a gadget the index of a group added earlier, or -1.
bool EnabledWithGroups(const std::vector<Gadget>& gadgets, const Gadget& gadget)
{
    if (!gadget.enabled)
        return false;
    // For a gadget in group 4, itself inside group 1, this looks at gadgets[4], then gadgets[1],
    // and stops at parent -1.
    for (int group = gadget.parent; group >= 0; group = gadgets[static_cast<std::size_t>(group)].parent)
        if (!gadgets[static_cast<std::size_t>(group)].enabled)
            return false;
    return true;
}

// Whether a person may act on gadget `id` of that kind now; on success
// `gadget` is the gadget to change.
ActionResult Admit(DialogModel& model, LONG id, GadgetKind kind, Gadget** gadget)
{
    // The checks run in a fixed order and the first that fails names the result: a disabled gadget
    // of the wrong kind gives wrongKind.
    if (!model.IsOpen())
        return ActionResult::closed;
    *gadget = model.FindMutable(id);
    // `*gadget` is already set when the later checks fail, so callers must go by the result and
    // not by the pointer.
    if (*gadget == nullptr)
        return ActionResult::noSuchGadget;
    if ((*gadget)->kind != kind)
        return ActionResult::wrongKind;
    if (!EnabledWithGroups(model.Gadgets(), **gadget))
        return ActionResult::disabled;
    return ActionResult::done;
}

}  // namespace

const char* Describe(ActionResult result)
{
    switch (result) {
    case ActionResult::done:
        return "done";
    case ActionResult::noSuchGadget:
        return "the dialog has no such gadget";
    case ActionResult::disabled:
        return "the gadget is disabled";
    case ActionResult::wrongKind:
        return "the gadget is of another kind";
    case ActionResult::outOfRange:
        return "the value is outside the gadget's range";
    case ActionResult::closed:
        return "the dialog is not open";
    case ActionResult::refused:
        return "the dialog refused to close";
    }
    // Reached only by a value that is none of the cases above.
    return "unknown";
}

// Searches in the order of adding, so of several gadgets with one id the first is found. The
// pointer leads into gadgets_, and a later Add may move its elements: don't keep it across one.
const Gadget* DialogModel::Find(LONG id) const
{
    for (const Gadget& gadget : gadgets_)
        if (gadget.id == id)
            return &gadget;
    return nullptr;
}

Gadget* DialogModel::FindMutable(LONG id)
{
    // The cast is allowed because this method isn't const, so the gadgets aren't either; both
    // lookups thus share one search.
    return const_cast<Gadget*>(Find(id));
}

bool DialogModel::Add(Gadget gadget)
{
    // The innermost open group becomes the parent, -1 at the top level, whatever the caller had
    // put there.
    gadget.parent = openGroups_.empty() ? -1 : openGroups_.back();
    gadgets_.push_back(std::move(gadget));
    return true;
}

bool DialogModel::BeginGroup(Gadget group)
{
    group.kind = GadgetKind::group;
    // Added before its index goes onto openGroups_, so that the group's parent is the group around
    // it and not itself. After two top-level gadgets the group gets index 2 and parent -1, and the
    // next gadget gets parent 2.
    Add(std::move(group));
    openGroups_.push_back(static_cast<int>(gadgets_.size() - 1));
    return true;
}

bool DialogModel::EndGroup()
{
    // An end without a matching begin changes nothing and gives false.
    if (openGroups_.empty())
        return false;
    // Only the nesting ends here; the group stays in gadgets_, where its children refer to it by
    // index.
    openGroups_.pop_back();
    return true;
}

void DialogModel::RequestClose(LONG result)
{
    if (closed_)
        return;  // the first close decides the result
    closed_ = true;
    result_ = result;
}

// Tells the dialog that gadget `id` was used, as a BFM_ACTION message that GeDialog::Message
// passes on to Command. The value is read from the gadget, so callers store the new one first.
// What the dialog returns is dropped: the result is done in any case.
ActionResult DialogModel::Act(LONG id)
{
    BaseContainer message(BFM_ACTION);
    message.SetLong(BFM_ACTION_ID, id);
    if (const Gadget* gadget = Find(id)) {
        switch (gadget->kind) {
        case GadgetKind::comboBox:
            message.SetLong(BFM_ACTION_VALUE, gadget->comboValue);
            break;
        case GadgetKind::checkBox:
            message.SetLong(BFM_ACTION_VALUE, gadget->checked ? 1 : 0);
            break;
        case GadgetKind::editNumber:
            message.SetReal(BFM_ACTION_VALUE, static_cast<Real>(gadget->number));
            break;
        case GadgetKind::editText:
            message.SetString(BFM_ACTION_VALUE, String::FromUtf8(gadget->text));
            break;
        // The other kinds, such as a button, carry no value; their message holds the id alone.
        default:
            break;
        }
    }
    BaseContainer result;
    dialog_.Message(message, result);
    return ActionResult::done;
}

// Picks an entry by its value, not by its position. Unlike SetLong, it makes no exception for 0: a
// value that isn't listed is refused and the old choice stays.
ActionResult DialogModel::ChooseEntry(LONG id, LONG value)
{
    Gadget* gadget = nullptr;
    ActionResult admitted = Admit(*this, id, GadgetKind::comboBox, &gadget);
    if (admitted != ActionResult::done)
        return admitted;
    bool listed = std::any_of(gadget->entries.begin(), gadget->entries.end(),
                              [value](const ComboEntry& entry) { return entry.value == value; });
    if (!listed)
        return ActionResult::outOfRange;
    // Stored before Act, so that Command already reads the new choice through GetLong.
    gadget->comboValue = value;
    return Act(id);
}

ActionResult DialogModel::SetChecked(LONG id, bool checked)
{
    Gadget* gadget = nullptr;
    ActionResult admitted = Admit(*this, id, GadgetKind::checkBox, &gadget);
    if (admitted != ActionResult::done)
        return admitted;
    // Not compared with the old state: setting a checked box to checked still sends an action.
    gadget->checked = checked;
    return Act(id);
}

ActionResult DialogModel::TypeText(LONG id, const std::string& text)
{
    Gadget* gadget = nullptr;
    ActionResult admitted = Admit(*this, id, GadgetKind::editText, &gadget);
    if (admitted != ActionResult::done)
        return admitted;
    gadget->text = text;
    return Act(id);
}

// Refuses a number outside the range where SetReal would clamp it: with a range of 0 to 100,
// typing 150 gives outOfRange and the field keeps its number.
ActionResult DialogModel::TypeNumber(LONG id, double value)
{
    Gadget* gadget = nullptr;
    ActionResult admitted = Admit(*this, id, GadgetKind::editNumber, &gadget);
    if (admitted != ActionResult::done)
        return admitted;
    if (!(value >= gadget->minimum && value <= gadget->maximum))  // NaN too
        return ActionResult::outOfRange;
    gadget->number = value;
    return Act(id);
}

ActionResult DialogModel::Press(LONG id)
{
    Gadget* gadget = nullptr;
    ActionResult admitted = Admit(*this, id, GadgetKind::button, &gadget);
    if (admitted != ActionResult::done)
        return admitted;
    // A button has no state to store; the press is the message alone.
    return Act(id);
}

// Closes as a person does through the window, so the dialog is asked first and may refuse. No
// BFM_ACTION is sent.
ActionResult DialogModel::CloseWindow()
{
    if (!IsOpen())
        return ActionResult::closed;
    if (dialog_.AskClose() != 0)
        return ActionResult::refused;
    // If AskClose itself has requested a close with another result, that one stands, since the
    // first request decides.
    RequestClose(0);
    return ActionResult::done;
}

}  // namespace host

namespace {

// Fills what the gadget kinds have in common. The parent is left out because DialogModel::Add sets
// it.
host::Gadget MakeGadget(host::GadgetKind kind, LONG id, LONG flags, LONG width, LONG height,
                        const String& text = String())
{
    host::Gadget gadget;
    gadget.kind = kind;
    gadget.id = id;
    gadget.flags = flags;
    gadget.width = width;
    gadget.height = height;
    gadget.text = text.Utf8();
    return gadget;
}

// The kinds whose text SetString and GetString reach. For a button or check box that is the label.
// A group also keeps its title in `text`, but it is not reachable by these two.
bool HoldsText(host::GadgetKind kind)
{
    return kind == host::GadgetKind::staticText || kind == host::GadgetKind::editText ||
           kind == host::GadgetKind::button || kind == host::GadgetKind::checkBox;
}

}  // namespace

// The model gets a reference to this dialog, through which Act and CloseWindow call back into it.
GeDialog::GeDialog() : model_(std::make_unique<host::DialogModel>(*this)) {}

// Defined here, where dialog_model.h has made DialogModel a complete type, as unique_ptr needs to
// delete it.
GeDialog::~GeDialog() = default;

Bool GeDialog::CreateLayout()
{
    // Success with nothing added. An override that returns 0 makes GeModalDialog::Open end with
    // result 0 before the UI runs.
    return 1;
}

Bool GeDialog::InitValues()
{
    // GeModalDialog::Open doesn't look at this value; an override that wants to stop the dialog
    // has to close it.
    return 1;
}

Bool GeDialog::CoreMessage(LONG /*id*/, const BaseContainer& /*msg*/)
{
    return 1;
}

Bool GeDialog::Command(LONG /*id*/, const BaseContainer& /*msg*/)
{
    return 1;
}

Bool GeDialog::AskClose()
{
    // 0 lets the window close; anything else makes CloseWindow answer refused.
    return 0;
}

void GeDialog::Timer(const BaseContainer& /*msg*/) {}

void GeDialog::DestroyWindow() {}

LONG GeDialog::Message(const BaseContainer& msg, BaseContainer& /*result*/)
{
    // Only actions are passed on, with the whole message, so that Command can also read
    // BFM_ACTION_VALUE.
    if (msg.GetId() == BFM_ACTION)
        return Command(msg.GetLong(BFM_ACTION_ID), msg);
    return 0;
}

Bool GeDialog::SetTitle(const String& title)
{
    model_->SetTitle(title.Utf8());
    return 1;
}

Bool GeDialog::AddStaticText(LONG id, LONG flags, LONG initw, LONG inith, const String& name, LONG borderStyle)
{
    host::Gadget gadget = MakeGadget(host::GadgetKind::staticText, id, flags, initw, inith, name);
    gadget.borderStyle = borderStyle;
    return model_->Add(std::move(gadget));
}

Bool GeDialog::AddComboBox(LONG id, LONG flags, LONG initw, LONG inith, Bool /*specialAlign*/)
{
    return model_->Add(MakeGadget(host::GadgetKind::comboBox, id, flags, initw, inith));
}

// The combo box must have been added before its entries, as it is looked up by id. Entries keep
// the order of the calls, and a repeated subId is not rejected.
Bool GeDialog::AddChild(LONG id, LONG subId, const String& label)
{
    host::Gadget* combo = model_->FindMutable(id);
    if (combo == nullptr || combo->kind != host::GadgetKind::comboBox)
        return 0;
    combo->entries.push_back({subId, label.Utf8()});
    return 1;
}

Bool GeDialog::AddCheckbox(LONG id, LONG flags, LONG initw, LONG inith, const String& name)
{
    return model_->Add(MakeGadget(host::GadgetKind::checkBox, id, flags, initw, inith, name));
}

Bool GeDialog::AddSeparatorH(LONG initw, LONG flags)
{
    // Separators share the id 0, so a lookup of 0 may find one of them.
    return model_->Add(MakeGadget(host::GadgetKind::separator, 0, flags, initw, 0));
}

Bool GeDialog::GroupBegin(LONG id, LONG flags, LONG cols, LONG /*rows*/, const String& title, LONG /*groupFlags*/)
{
    host::Gadget group = MakeGadget(host::GadgetKind::group, id, flags, 0, 0, title);
    group.columns = cols;
    // Gadgets added from here until the matching GroupEnd become children of this group.
    return model_->BeginGroup(std::move(group));
}

Bool GeDialog::GroupEnd()
{
    return model_->EndGroup();
}

Bool GeDialog::AddEditText(LONG id, LONG flags, LONG initw, LONG inith, LONG /*editFlags*/)
{
    return model_->Add(MakeGadget(host::GadgetKind::editText, id, flags, initw, inith));
}

Bool GeDialog::AddEditNumber(LONG id, LONG flags, LONG initw, LONG inith)
{
    return model_->Add(MakeGadget(host::GadgetKind::editNumber, id, flags, initw, inith));
}

Bool GeDialog::AddButton(LONG id, LONG flags, LONG initw, LONG inith, const String& name)
{
    return model_->Add(MakeGadget(host::GadgetKind::button, id, flags, initw, inith, name));
}

// Like the other setters, it changes the model without sending an action, so Command doesn't run,
// and it works on a disabled gadget too.
Bool GeDialog::SetBool(LONG id, Bool value, Bool /*tristate*/)
{
    host::Gadget* gadget = model_->FindMutable(id);
    if (gadget == nullptr || gadget->kind != host::GadgetKind::checkBox)
        return 0;
    gadget->checked = value != 0;
    return 1;
}

Bool GeDialog::SetString(LONG id, const String& value, Bool /*tristate*/, LONG /*flags*/)
{
    host::Gadget* gadget = model_->FindMutable(id);
    if (gadget == nullptr || !HoldsText(gadget->kind))
        return 0;
    gadget->text = value.Utf8();
    return 1;
}

Bool GeDialog::SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format, Real /*min2*/,
                       Real /*max2*/, Bool /*quadScale*/, Bool /*tristate*/)
{
    host::Gadget* gadget = model_->FindMutable(id);
    if (gadget == nullptr || gadget->kind != host::GadgetKind::editNumber)
        return 0;
    // The limits are stored as given, for TypeNumber and SetLong to use later. std::clamp is
    // undefined when min is above max, so in that case the value is taken unclamped. With limits 0
    // and 100, 150 becomes 100.
    gadget->minimum = min;
    gadget->maximum = max;
    gadget->step = step;
    gadget->format = format;
    // The field shows a number inside its range, as a person could type it.
    gadget->number = min <= max ? std::clamp<double>(value, min, max) : value;
    return 1;
}

Bool GeDialog::SetLong(LONG id, LONG value)
{
    host::Gadget* gadget = model_->FindMutable(id);
    if (gadget == nullptr)
        return 0;
    if (gadget->kind == host::GadgetKind::comboBox) {
        const bool listed = std::any_of(gadget->entries.begin(), gadget->entries.end(),
                                        [&](const host::ComboEntry& entry) { return entry.value == value; });
        // 0 is taken even when no entry has it, so a combo box can be set to it before its entries
        // exist. With entries 1 and 2, setting 0 succeeds, while 3 gives 0 and changes nothing.
        if (!listed && value != 0)
            return 0;
        gadget->comboValue = value;
        return 1;
    }
    if (gadget->kind == host::GadgetKind::editNumber) {
        // Uses the range already in the gadget, such as the one the last SetReal stored.
        gadget->number = gadget->minimum <= gadget->maximum
                             ? std::clamp<double>(value, gadget->minimum, gadget->maximum)
                             : value;
        return 1;
    }
    return 0;
}

// As in the other getters, `value` is left untouched when the gadget is absent or of an unsuitable
// kind.
Bool GeDialog::GetBool(LONG id, Bool& value) const
{
    const host::Gadget* gadget = model_->Find(id);
    if (gadget == nullptr || gadget->kind != host::GadgetKind::checkBox)
        return 0;
    value = gadget->checked ? 1 : 0;
    return 1;
}

Bool GeDialog::GetLong(LONG id, LONG& value) const
{
    const host::Gadget* gadget = model_->Find(id);
    if (gadget == nullptr)
        return 0;
    switch (gadget->kind) {
    case host::GadgetKind::comboBox:
        value = gadget->comboValue;
        return 1;
    case host::GadgetKind::checkBox:
        value = gadget->checked ? 1 : 0;
        return 1;
    case host::GadgetKind::editNumber: {
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        double rounded = std::round(gadget->number);
        // Checked before the cast, since converting a double that LONG can't hold is undefined.
        // The negated form turns NaN away as well.
        if (!(rounded >= std::numeric_limits<LONG>::min() && rounded <= std::numeric_limits<LONG>::max()))
            return 0;
        value = static_cast<LONG>(rounded);
        return 1;
    }
    default:
        return 0;
    }
}

Bool GeDialog::GetString(LONG id, String& value) const
{
    const host::Gadget* gadget = model_->Find(id);
    if (gadget == nullptr || !HoldsText(gadget->kind))
        return 0;
    value = String::FromUtf8(gadget->text);
    return 1;
}

Bool GeDialog::GetReal(LONG id, Real& value) const
{
    const host::Gadget* gadget = model_->Find(id);
    if (gadget == nullptr || gadget->kind != host::GadgetKind::editNumber)
        return 0;
    value = static_cast<Real>(gadget->number);
    return 1;
}

// Takes a gadget of any kind. On a group it leaves the children's own flags alone, so enabling the
// group again brings each child back as it was.
Bool GeDialog::Enable(LONG id, Bool enabled)
{
    host::Gadget* gadget = model_->FindMutable(id);
    if (gadget == nullptr)
        return 0;
    gadget->enabled = enabled != 0;
    return 1;
}

// Runs the whole life of the dialog in one call: layout, values, the UI's run, then the close.
// Returns the result of the first close request; position and size are ignored.
Bool GeModalDialog::Open(LONG /*xpos*/, LONG /*ypos*/, LONG /*defaultw*/, LONG /*defaulth*/)
{
    host::DialogModel& model = HostModel();
    if (!CreateLayout())
        model.RequestClose(0);
    // A close requested during the layout ends the dialog before anyone is asked.
    if (!model.Closed()) {
        // Comes after the layout, whose gadgets the setters look up, and before the UI sees the
        // dialog.
        InitValues();
        model.SetOpen(true);
        if (model.IsOpen())  // InitValues may have closed it
            host::GetHostUi().RunDialog(model);
        // The person left the dialog open: the host closes it through its
        // window; a dialog that refuses even that closes with 0.
        if (model.IsOpen() && model.CloseWindow() != host::ActionResult::done)
            model.RequestClose(0);
    }
    // Every path meets here, so the listener also hears of a dialog that closed before it was
    // shown.
    model.SetOpen(false);
    LONG result = model.Result();
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnDialog(model.Title(), result);
    return result;
}

Bool GeModalDialog::Close(Bool result)
{
    // Only records the request; `result` is what Open returns, unless an earlier close has already
    // decided it.
    HostModel().RequestClose(result);
    return 1;
}

LONG GeModalDialog::Message(const BaseContainer& msg, BaseContainer& result)
{
    if (msg.GetId() == BFM_ACTION)
        return Command(msg.GetLong(BFM_ACTION_ID), msg);
    return GeDialog::Message(msg, result);
}

// The record gets the text whole, the person a text short enough to read.
void MessageDialog(const String& text)
{
    // Counted first, so the listener and the UI already find this message in MessagesShown.
    host::CountMessage(text.Utf8());
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnMessage(text.Utf8());
    host::GetHostUi().ShowMessage(host::ShortenedForDisplay(text.Utf8(), host::kShownMessageBytes));
}

void GePrint(const String& text)
{
    // Console lines are not counted as messages: MessagesShown and LastMessage stay as they are.
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnConsole(text.Utf8());
    host::GetHostUi().ShowConsole(host::ShortenedForDisplay(text.Utf8(), host::kShownMessageBytes));
}
