// The host's words on the export dialog's answers.
#include "dialog_notes.h"

#include <iomanip>
#include <limits>
#include <sstream>

#include "dialog_gadgets.h"

namespace app {

namespace {

// Words what the host adds to the dialog's answers, from the dialog's present state and without
// changing it. DisabledReason goes from a gadget's label to the condition that enables it: fixed
// pairs of labels first, then the animation options, whose reason depends on which check boxes are
// on. RangeResetNote reads the start and end fields and has to be asked before OK is pressed,
// while they still hold the answers.
std::string OnlyWhile(const char* label)
{
    return std::string(" (it is enabled only while \"") + label + "\" is on)";
}

std::string OnlyWhileEither(const char* label, const char* other)
{
    return std::string(" (it is enabled only while \"") + label + "\" or \"" + other + "\" is on)";
}

bool IsOneOf(const std::string& label, std::initializer_list<const char*> labels)
{
    for (const char* one : labels)
        if (label == one)
            return true;
    return false;
}

std::string FrameText(double frame)
{
    std::ostringstream text;
    // The default of six digits would print frame 1234567 as 1.23457e+06; digits10 keeps it whole.
    text << std::setprecision(std::numeric_limits<double>::digits10) << frame;
    return text.str();
}

}  // namespace

std::string DisabledReason(const host::DialogModel& dialog, const std::string& label)
{
    if (label == kSceneFileLabel)
        return OnlyWhile(kConvertLabel);
    if (label == kMaterialScriptsLabel)
        return OnlyWhile(kMaterialLabel);
    if (label == kHardEdgesLabel)
        return OnlyWhile(kNormalsLabel);
    if (label == kAllUvSetsLabel)
        return OnlyWhile(kUvLabel);
    // OGRE's tools work on the binary mesh; tangents they build from the normals and the first UV set.
    if (label == kTangentsLabel)
        return std::string(" (it is enabled only while \"") + kConvertLabel + "\", \"" + kUvLabel + "\" and \"" +
               kNormalsLabel + "\" are on: OGRE's tools build tangents in the binary mesh from the normals and the "
               "first UV set)";
    if (IsOneOf(label, {kLodLabel, kEdgeListsLabel, kMeshVersionLabel}))
        return std::string(" (it is enabled only while \"") + kConvertLabel +
               "\" is on: OGRE's tools do it in the binary mesh)";
    // With the skeleton on, the missing check box cannot be the reason, so nothing is claimed.
    if (label == kBoneNamesLabel)
        return IsChecked(dialog, kSkeletonLabel) ? "" : OnlyWhile(kSkeletonLabel);
    if (!IsOneOf(label, {kAllTakesLabel, kSourceKeysLabel, kReduceKeysLabel, kToleranceLabel, kAnimationLabel,
                         kStartLabel, kEndLabel}))
        return "";
    // Past the test above, the label is one of the animation options. Sampling is tested first:
    // once it is on, the lack of takes is the reason left for "Export all takes".
    if (!SamplesAnimation(dialog))
        return OnlyWhileEither(kSkeletonLabel, kPosesLabel);
    if (label == kAllTakesLabel)
        return " (the document has no takes)";
    // The key options and the tolerance are left out of this list, so while animation is sampled
    // they end at the empty text below.
    if (IsOneOf(label, {kAnimationLabel, kStartLabel, kEndLabel}) && IsChecked(dialog, kAllTakesLabel))
        return std::string(" (it is not used while \"") + kAllTakesLabel + "\" is on)";
    return "";
}

std::optional<std::string> RangeResetNote(const host::DialogModel& dialog)
{
    const host::Gadget* start = FindAfterLabel(dialog, host::GadgetKind::editNumber, kStartLabel);
    const host::Gadget* end = FindAfterLabel(dialog, host::GadgetKind::editNumber, kEndLabel);
    // Disabled while nothing is animated or every take is exported instead.
    if (start == nullptr || end == nullptr || !start->enabled || !SamplesAnimation(dialog) ||
        start->number < end->number || (start->number == 0 && end->number == end->maximum))
        return std::nullopt;
    // Reached only when the range really changes. Start 20 and end 5 get here; start 0 and end 0
    // with a maximum of 0 do not, since that already is the whole animation.
    return "the start frame " + FrameText(start->number) + " is at or past the end frame " + FrameText(end->number) +
           ": the dialog exports the whole animation instead, frames 0 to " + FrameText(end->maximum);
}

}  // namespace app
