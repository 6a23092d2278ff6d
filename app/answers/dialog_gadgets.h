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

// The exporter's gadgets that both ways of answering speak of, by their
// labels: the object list (its chosen entry names the file that a folder
// chosen in "Save as..." stands for), ...
constexpr const char* kObjectsLabel = "Object(s) to export";
// ... the check box that asks for the converter to be run, ...
constexpr const char* kConvertLabel = "Convert XML files";
// ... the options that shape the skeleton file, the poses, and the one
// animation's fields and keyframe options that follow either, ...
constexpr const char* kSkeletonLabel = "Export skeleton";
constexpr const char* kBoneNamesLabel = "Keep bone names";
constexpr const char* kPosesLabel = "Export poses";
constexpr const char* kAllTakesLabel = "Export all takes";
constexpr const char* kSourceKeysLabel = "Keys at the source's keys";
constexpr const char* kReduceKeysLabel = "Reduce keyframes";
constexpr const char* kToleranceLabel = "Tolerance (of the size)";
constexpr const char* kAnimationLabel = "Animation name";
constexpr const char* kStartLabel = "Start frame";
constexpr const char* kEndLabel = "End frame";
// ... and the options that others enable, OGRE's tools' among them.
constexpr const char* kUvLabel = "Export UV coordinates";
constexpr const char* kAllUvSetsLabel = "Export every UV set";
constexpr const char* kTangentsLabel = "Export tangents";
constexpr const char* kLodLabel = "LOD levels";
constexpr const char* kEdgeListsLabel = "Build edge lists";
constexpr const char* kMeshVersionLabel = "Mesh version";
constexpr const char* kNormalsLabel = "Export normals";
constexpr const char* kHardEdgesLabel = "Keep hard edges";
constexpr const char* kMaterialLabel = "Include material name";
constexpr const char* kMaterialScriptsLabel = "Write material scripts";
constexpr const char* kSceneFileLabel = "Write a scene file";
// Whether the check box labelled `label` is there and on.
bool IsChecked(const host::DialogModel& dialog, const std::string& label);
// Whether the export samples animations: for the skeleton, or the poses.
bool SamplesAnimation(const host::DialogModel& dialog);

}  // namespace app
