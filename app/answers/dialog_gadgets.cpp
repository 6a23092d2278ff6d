// Finding a dialog's gadgets by what a person reads on them.
#include "dialog_gadgets.h"

namespace app {

namespace {

// Looks gadgets and combo box entries up by the text a person sees, in the order the dialog lists
// them. Check boxes and buttons carry their own text, so FindLabelled matches it directly; fields
// and combo boxes are reached through FindAfterLabel, as the first of their kind past a static
// text. The remaining functions build on these and turn a missing gadget into null, empty text or
// false.
const char* const kBlanks = " \t";

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return std::string();
    std::size_t last = text.find_last_not_of(kBlanks);
    // For " OK\t" first is 1 and last is 2, so two characters are kept.
    return text.substr(first, last - first + 1);
}

}  // namespace

const host::Gadget* FindLabelled(const host::DialogModel& dialog, host::GadgetKind kind, const std::string& label)
{
    for (const host::Gadget& gadget : dialog.Gadgets())
        if (gadget.kind == kind && Trimmed(gadget.text) == label)
            return &gadget;
    return nullptr;
}

const host::Gadget* FindAfterLabel(const host::DialogModel& dialog, host::GadgetKind kind,
                                   const std::string& label)
{
    // Starting at true when the label is missing makes the loop accept from the first gadget on. A
    // caller for which that could be the wrong gadget has to look for the label itself first.
    bool afterLabel = FindLabelled(dialog, host::GadgetKind::staticText, label) == nullptr;
    for (const host::Gadget& gadget : dialog.Gadgets()) {
        if (!afterLabel) {
            afterLabel = gadget.kind == host::GadgetKind::staticText && Trimmed(gadget.text) == label;
            continue;
        }
        if (gadget.kind == kind)
            return &gadget;
    }
    return nullptr;
}

const host::ComboEntry* FindEntry(const host::Gadget* combo, const std::string& label)
{
    // Accepting null lets a caller pass on the result of FindAfterLabel unchecked.
    if (combo == nullptr)
        return nullptr;
    for (const host::ComboEntry& entry : combo->entries)
        if (entry.label == label)
            return &entry;
    return nullptr;
}

std::string ChosenEntryLabel(const host::DialogModel& dialog, const std::string& label)
{
    const host::Gadget* combo = FindAfterLabel(dialog, host::GadgetKind::comboBox, label);
    if (combo == nullptr)
        return "";
    // The combo box keeps its choice as a value, not a position; if two entries share the value,
    // the first one's label is returned.
    for (const host::ComboEntry& entry : combo->entries)
        if (entry.value == combo->comboValue)
            return entry.label;
    return "";
}

bool IsChecked(const host::DialogModel& dialog, const std::string& label)
{
    const host::Gadget* box = FindLabelled(dialog, host::GadgetKind::checkBox, label);
    return box != nullptr && box->checked;
}

bool SamplesAnimation(const host::DialogModel& dialog)
{
    return IsChecked(dialog, kSkeletonLabel) || IsChecked(dialog, kPosesLabel);
}

}  // namespace app
