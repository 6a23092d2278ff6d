// The export dialog: its layout, initial values, enabling and closing rules,
// and the locations of the converter and OgreMeshUpgrader remembered in the
// plug-in's preferences files.
#include "dialog.h"

#include "command/exportable.h"
#include "command/mesh_upgrade.h"
#include "command/mesh_versions.h"
#include "command/messages.h"

namespace {

// Runs a modal dialog whose outcome is left in exportParameters. The constructor sets the first
// object and the remembered tool locations, then opens the dialog; the host calls back into
// CreateLayout and InitValues, and into Command when a gadget is used. Command copies the gadgets
// into the parameters and enables gadgets from those copies, so a value has to be read before the
// rule that depends on it. The object, the animation fields and the tolerance are settled only on
// OK. Tool locations are written to their files as soon as they are chosen, however the dialog
// ends.
const char* const kPreferenceFile = "preferences.txt";
const char* const kUpgraderPreferenceFile = "mesh-upgrader.txt";
// The longest path the system takes, its terminating zero included (PATH_MAX).
constexpr LONG kMaxPathBytes = 4096;

// For static texts that are never addressed again. A label that is enabled and disabled with its
// field needs an ID of its own, as kGadgetToleranceLabel has.
constexpr LONG kNoId = 0;
constexpr LONG kDefaultSize = 0;
constexpr LONG kGroupColumns = 2;
// Zero leaves the number of rows open, so the two columns alone shape a group.
constexpr LONG kGroupRows = 0;
constexpr LONG kGroupFlags = 0;
constexpr LONG kAnimationNameWidth = 150;
constexpr LONG kFrameFieldWidth = 50;
constexpr LONG kFieldHeight = 10;
constexpr LONG kEditFlags = 0;
constexpr LONG kSeparatorWidth = 56;
constexpr Real kFrameStep = 1;
constexpr LONG kToleranceFieldWidth = 70;
constexpr LONG kLodFieldWidth = 50;
constexpr Real kLodStep = 1;
// The tolerance of "Reduce keyframes", a fraction of the object's size:
// from none (only keyframes its neighbours give exactly are left out) to
// the whole size, in steps of a thousandth; at first a thousandth, 2 mm on
// a person.
constexpr Real kToleranceMinimum = 0;
constexpr Real kToleranceMaximum = 1;
constexpr Real kToleranceStep = 0.001f;
constexpr Real kDefaultTolerance = 0.001f;
constexpr LONG kDialogDefaultPosition = -1;

// The constructor does not look at what Open returns. The outcome is read from exportParameters
// instead: cancelled after Cancel or a closed window, noObject when there was nothing to list.
constexpr LONG kResultOk = 1;
constexpr LONG kResultCancel = 0;

// The labels and fields of the one animation: they follow "Export skeleton"
// and "Export poses" and are not used while "Export all takes" is on.
constexpr LONG kAnimationGadgets[] = {kGadgetAnimationLabel, kGadgetAnimationName, kGadgetStartLabel,
                                      kGadgetStartFrame,     kGadgetEndLabel,      kGadgetEndFrame};

// The caller owns the returned file and must hand it to BaseFile::Free. Null means that it could
// not be allocated; WritePreference then leaves the old file alone, and ReadPreference returns an
// empty location.
BaseFile* OpenPreference(const Filename& name, LONG mode)
{
    BaseFile* file = BaseFile::Alloc();
    if (file == nullptr)
        return nullptr;
    // Reading and writing share these arguments, so a string is read back in the byte order it was
    // written in on the same machine.
    file->Open(name, mode, FILEDIALOG_ANY, GeGetByteOrder(), FILE_TYPE_C4DC, FILE_CREATOR_C4D1);
    return file;
}

// Rewrites a preferences file. The host writes a temporary file and puts
// it in place only when every write succeeded, so a failed write keeps the
// location remembered before.
void WritePreference(const Filename& name, const Filename& location)
{
    BaseFile* file = OpenPreference(name, GE_WRITE);
    if (file == nullptr)
        return;
    file->WriteString(location.GetString());
    file->Close();
    BaseFile::Free(file);
}

// The location a preferences file holds; empty when there is none.
Filename ReadPreference(const Filename& name)
{
    Filename location;
    // Before a location has ever been chosen there is no file, which is an ordinary case: the
    // empty location is returned without trying to open anything.
    if (!GeFExist(name, 0))
        return location;
    BaseFile* file = OpenPreference(name, GE_READ);
    if (file == nullptr)
        return location;
    String text;
    // The length below excludes the terminating zero while kMaxPathBytes includes it, hence the >=
    // in the test: 4095 bytes are kept, 4096 are dropped.
    file->ReadString(&text);
    // Longer than any path the system takes: no location, so it is forgotten.
    if (text.GetCStringLen(STRINGENCODING_8BIT) >= kMaxPathBytes)
        text = String();
    location.SetString(text);
    file->Close();
    BaseFile::Free(file);
    return location;
}

// Leaves the group open: the caller adds its gadgets, usually a label and its field, and then
// calls GroupEnd. Without that call the gadgets that follow would land in the same group.
void AddTwoColumnGroup(GeDialog& dialog, LONG id, LONG flags)
{
    dialog.GroupBegin(id, flags, kGroupColumns, kGroupRows, String(), kGroupFlags);
}

}  // namespace

Filename PreferenceFileName()
{
    return GeGetPluginPath() + Filename(kPreferenceFile);
}

Filename UpgraderPreferenceFileName()
{
    return GeGetPluginPath() + Filename(kUpgraderPreferenceFile);
}

// The order matters: Open does not return until the dialog has closed, and CreateLayout runs
// inside it, so the object and the locations must be set before. A null document gives a null
// object, which makes CreateLayout cancel at once. The dialog keeps the document's pointer but
// does not free it.
ExporterDialog::ExporterDialog(BaseDocument* doc) : document(doc)
{
    exportParameters.exportAll = 0;
    selectedIndex = 0;
    exportParameters.object = document != nullptr ? document->GetFirstObject() : nullptr;
    ReadPreferences();
    Open(kDialogDefaultPosition, kDialogDefaultPosition, kDefaultSize, kDefaultSize);
}

void ExporterDialog::ReadPreferences()
{
    exportParameters.converterPath = ReadPreference(PreferenceFileName());
    exportParameters.upgraderPath = ReadPreference(UpgraderPreferenceFileName());
}

Bool ExporterDialog::CreateLayout()
{
    SetTitle(String(kDialogTitleText));
    // Assumed until the loop below lists an object, so that the early return for an empty document
    // leaves it set as well.
    exportParameters.noObject = 1;
    if (exportParameters.object == nullptr) {
        Close(kResultCancel);
        return 1;
    }

    AddStaticText(kNoId, BFV_TOP, kDefaultSize, kDefaultSize, String(kObjectsLabel), BORDER_THIN_IN);
    AddComboBox(kGadgetObjectCombo, BFH_CENTER, kDefaultSize, kDefaultSize, 0);
    // Counts all top-level objects, the ones that are not listed too, because ResolveObject finds
    // the choice again by walking the same list. With a light, a cube, a camera and a sphere, of
    // which only the cube and the sphere are exportable, the entries get the values 2 and 4. The
    // walk leaves exportParameters.object null.
    LONG position = 1;
    for (; exportParameters.object != nullptr; exportParameters.object = exportParameters.object->GetNext()) {
        if (IsExportable(exportParameters.object)) {
            AddChild(kGadgetObjectCombo, position, exportParameters.object->GetName());
            exportParameters.noObject = 0;
        }
        ++position;
    }
    // Close does not leave this method: the remaining gadgets are still added, and the layout is
    // reported as done.
    if (exportParameters.noObject)
        Close(kResultCancel);

    AddCheckbox(kGadgetExportAll, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportAllLabel));
    AddSeparatorH(kSeparatorWidth, BFH_FIT);
    AddStaticText(kNoId, BFH_CENTER, kDefaultSize, kDefaultSize, String(kOptionsLabel), BORDER_THIN_IN);
    AddCheckbox(kGadgetExportUv, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportUvLabel));
    AddCheckbox(kGadgetAllUvSets, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kAllUvSetsLabel));
    AddCheckbox(kGadgetShareVertices, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kShareVerticesLabel));
    AddCheckbox(kGadgetExportNormals, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportNormalsLabel));
    AddCheckbox(kGadgetHardEdges, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kHardEdgesLabel));
    AddCheckbox(kGadgetExportColours, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportColoursLabel));
    AddCheckbox(kGadgetExportSkeleton, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportSkeletonLabel));
    AddCheckbox(kGadgetBoneNames, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kBoneNamesLabel));
    AddCheckbox(kGadgetExportPoses, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportPosesLabel));

    AddTwoColumnGroup(*this, kGadgetAnimationGroup, BFH_LEFT);
    AddStaticText(kGadgetAnimationLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kAnimationNameLabel),
                  BORDER_NONE);
    AddEditText(kGadgetAnimationName, BFH_CENTER, kAnimationNameWidth, kFieldHeight, kEditFlags);
    GroupEnd();
    AddTwoColumnGroup(*this, kGadgetStartGroup, BFH_LEFT);
    AddStaticText(kGadgetStartLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kStartFrameLabel), BORDER_NONE);
    AddEditNumber(kGadgetStartFrame, BFH_CENTER, kFrameFieldWidth, kFieldHeight);
    GroupEnd();
    AddTwoColumnGroup(*this, kGadgetEndGroup, BFH_LEFT);
    AddStaticText(kGadgetEndLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kEndFrameLabel), BORDER_NONE);
    AddEditNumber(kGadgetEndFrame, BFH_CENTER, kFrameFieldWidth, kFieldHeight);
    GroupEnd();
    AddCheckbox(kGadgetExportAllTakes, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportAllTakesLabel));
    AddCheckbox(kGadgetSourceKeys, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kSourceKeysLabel));
    AddCheckbox(kGadgetReduceKeys, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kReduceKeysLabel));
    AddTwoColumnGroup(*this, kGadgetToleranceGroup, BFH_LEFT);
    AddStaticText(kGadgetToleranceLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kToleranceLabel),
                  BORDER_NONE);
    AddEditNumber(kGadgetReduceTolerance, BFH_CENTER, kToleranceFieldWidth, kFieldHeight);
    GroupEnd();

    AddCheckbox(kGadgetMaterialName, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kMaterialNameLabel));
    AddCheckbox(kGadgetMaterialScripts, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kMaterialScriptsLabel));
    AddTwoColumnGroup(*this, kGadgetConvertGroup, BFH_SCALEFIT);
    AddCheckbox(kGadgetConvertXml, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kConvertXmlLabel));
    AddButton(kGadgetLocateConverter, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kLocateConverterLabel));
    GroupEnd();
    AddCheckbox(kGadgetSceneFile, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kSceneFileLabel));
    AddBinaryMeshGadgets();
    AddSeparatorH(kSeparatorWidth, BFH_FIT);
    AddTwoColumnGroup(*this, kGadgetButtonGroup, BFH_SCALEFIT);
    AddButton(kGadgetOk, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kOkLabel));
    AddButton(kGadgetCancel, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kCancelLabel));
    GroupEnd();
    AddStaticText(kNoId, BFV_BOTTOM, kDefaultSize, kDefaultSize, String(kCreditLabel),
                  BORDER_GROUP_TOP);
    return 1;
}

// The options OGRE's tools carry out in the binary mesh, under a line
// that says why they follow "Convert XML files".
void ExporterDialog::AddBinaryMeshGadgets()
{
    AddStaticText(kNoId, BFH_LEFT, kDefaultSize, kDefaultSize, String(kBinaryMeshLabel), BORDER_NONE);
    AddCheckbox(kGadgetExportTangents, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kExportTangentsLabel));
    AddTwoColumnGroup(*this, kGadgetLodGroup, BFH_LEFT);
    AddStaticText(kGadgetLodLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kLodLevelsLabel), BORDER_NONE);
    AddEditNumber(kGadgetLodLevels, BFH_CENTER, kLodFieldWidth, kFieldHeight);
    GroupEnd();
    AddCheckbox(kGadgetEdgeLists, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kEdgeListsLabel));
    AddTwoColumnGroup(*this, kGadgetVersionGroup, BFH_LEFT);
    AddStaticText(kGadgetVersionLabel, BFH_LEFT, kDefaultSize, kDefaultSize, String(kMeshVersionLabel),
                  BORDER_NONE);
    AddComboBox(kGadgetMeshVersion, BFH_LEFT, kDefaultSize, kDefaultSize, 0);
    // The entries' values count from 1: 0 is a combo box without a choice.
    for (LONG v = 0; v < kMeshVersionCount; ++v)
        AddChild(kGadgetMeshVersion, v + 1, String(kMeshVersions[v].label));
    GroupEnd();
    AddButton(kGadgetLocateUpgrader, BFH_SCALEFIT, kDefaultSize, kDefaultSize, String(kLocateUpgraderLabel));
}

// Sets the first state of the gadgets, not of exportParameters, which Command fills. The enabling
// here has to agree with the rules in Command for these values: hard edges stay enabled because
// normals start on, while the further UV sets are disabled because UV starts off.
Bool ExporterDialog::InitValues()
{
    SetBool(kGadgetExportAll, 0);
    SetBool(kGadgetExportUv, 0);
    SetBool(kGadgetShareVertices, 0);
    SetBool(kGadgetExportNormals, 1);
    SetBool(kGadgetHardEdges, 0);
    SetBool(kGadgetExportSkeleton, 1);
    SetBool(kGadgetBoneNames, 0);
    SetBool(kGadgetExportPoses, 0);
    SetBool(kGadgetMaterialName, 0);
    // Scripts are written for material names only: the box follows "Include material name".
    SetBool(kGadgetMaterialScripts, 1);
    Enable(kGadgetMaterialScripts, 0);
    SetBool(kGadgetConvertXml, 1);
    SetBool(kGadgetSceneFile, 0);
    SetBool(kGadgetAllUvSets, 0);
    Enable(kGadgetAllUvSets, 0);
    SetBool(kGadgetExportColours, 0);
    SetBool(kGadgetExportTangents, 0);
    // Normals and conversion start on, but UV starts off, and tangents need all three.
    Enable(kGadgetExportTangents, 0);
    // Zero levels is the start and the lower limit. FORMAT_LONG shows whole numbers, which
    // ReadBinaryMeshGadgets fetches with GetLong.
    SetReal(kGadgetLodLevels, 0, 0, kMaxLodLevels, kLodStep, FORMAT_LONG, 0, 0, 0, 0);
    SetBool(kGadgetEdgeLists, 0);
    // Value 1 is the first entry of kMeshVersions, as AddBinaryMeshGadgets numbers them.
    SetLong(kGadgetMeshVersion, 1);
    // No object is chosen yet and "export all" is off; Command enables the button once either
    // changes.
    Enable(kGadgetOk, 0);
    SetString(kGadgetAnimationName, String(kDefaultAnimationName));
    // Serves as the first end frame and as the upper limit of both fields, so the range starts as
    // the whole document.
    Real last = LastFrame();
    SetReal(kGadgetStartFrame, 0, 0, last, kFrameStep, FORMAT_LONG, 0, 0, 0, 0);
    SetReal(kGadgetEndFrame, last, 0, last, kFrameStep, FORMAT_LONG, 0, 0, 0, 0);
    SetBool(kGadgetExportAllTakes, 0);
    Enable(kGadgetExportAllTakes, HasTakes());
    SetBool(kGadgetSourceKeys, 0);
    SetBool(kGadgetReduceKeys, 0);
    SetReal(kGadgetReduceTolerance, kDefaultTolerance, kToleranceMinimum, kToleranceMaximum, kToleranceStep,
            FORMAT_REAL, 0, 0, 0, 0);
    Enable(kGadgetToleranceLabel, 0);
    Enable(kGadgetReduceTolerance, 0);
    return 1;
}

// Reads nearly all gadgets whichever one was used, so pressing OK without touching an option still
// picks up the initial values. The branches for single buttons come last, because OK relies on the
// parameters read above them.
Bool ExporterDialog::Command(LONG id, const BaseContainer&)
{
    ExportParameters& parameters = exportParameters;
    if (id == kGadgetObjectCombo)
        GetLong(kGadgetObjectCombo, selectedIndex);
    GetBool(kGadgetExportAll, parameters.exportAll);
    Enable(kGadgetObjectCombo, parameters.exportAll == 0);
    GetBool(kGadgetExportUv, parameters.exportUV);
    // Further sets come with the first.
    GetBool(kGadgetAllUvSets, parameters.exportAllUvSets);
    // Disabling a box does not clear its parameter: exportAllUvSets can stay 1 while exportUV is
    // 0. The same holds for the other dependent options, so code that uses one has to check the
    // option it follows too.
    Enable(kGadgetAllUvSets, parameters.exportUV != 0);
    GetBool(kGadgetShareVertices, parameters.shareVertices);
    GetBool(kGadgetExportNormals, parameters.exportNormals);
    // Hard edges shape only the normals, bone names only the skeleton file.
    GetBool(kGadgetHardEdges, parameters.keepHardEdges);
    Enable(kGadgetHardEdges, parameters.exportNormals != 0);
    GetBool(kGadgetExportColours, parameters.exportColours);
    GetBool(kGadgetExportSkeleton, parameters.exportSkeleton);
    GetBool(kGadgetBoneNames, parameters.keepBoneNames);
    Enable(kGadgetBoneNames, parameters.exportSkeleton != 0);
    GetBool(kGadgetExportPoses, parameters.exportPoses);
    GetBool(kGadgetExportAllTakes, parameters.exportAllTakes);
    // Needs exportSkeleton, exportPoses and exportAllTakes from the lines above; called earlier,
    // it would enable by the state before this event.
    EnableAnimationGadgets();
    GetBool(kGadgetSourceKeys, parameters.sourceKeys);
    GetBool(kGadgetReduceKeys, parameters.reduceKeys);
    EnableKeyframeGadgets();
    GetBool(kGadgetMaterialName, parameters.includeMaterialName);
    GetBool(kGadgetMaterialScripts, parameters.writeMaterialScripts);
    Enable(kGadgetMaterialScripts, parameters.includeMaterialName != 0);
    GetBool(kGadgetConvertXml, parameters.convertXML);
    // The scene's entities name the binary meshes: the box follows "Convert XML files".
    GetBool(kGadgetSceneFile, parameters.writeSceneFile);
    Enable(kGadgetSceneFile, parameters.convertXML != 0);
    ReadBinaryMeshGadgets();
    // Comes after the UV, normals and conversion boxes have been read, since the tangents depend
    // on all three.
    EnableBinaryMeshGadgets();
    // Value 0 means that no entry has been chosen, so a single export waits for a choice. "Export
    // all" needs none.
    Enable(kGadgetOk, selectedIndex != 0 || parameters.exportAll != 0);

    if (id == kGadgetLocateConverter)
        LocateConverter();
    if (id == kGadgetLocateUpgrader)
        LocateUpgrader();
    if (id == kGadgetOk) {
        // With "export all" on, the object stays null, as the walk in CreateLayout left it.
        if (parameters.exportAll == 0)
            ResolveObject();
        if (Animated())
            ReadAnimationFields();
        // Otherwise reduceTolerance keeps what it held before, so it has meaning only together
        // with reduceKeys.
        if (Animated() && parameters.reduceKeys)
            GetReal(kGadgetReduceTolerance, parameters.reduceTolerance);
        GePrint(String(kOkConsoleText));
        Close(kResultOk);
    }
    if (id == kGadgetCancel) {
        parameters.cancelled = 1;
        Close(kResultCancel);
    }
    return 1;
}

// Command sets cancelled only for the Cancel button, so a close through the window has to set it
// here. Returning 0 lets the close go ahead.
Bool ExporterDialog::AskClose()
{
    exportParameters.cancelled = 1;
    return 0;
}

// A dismissed file selector ends the method before anything is written. A chosen path is stored at
// once, so it is remembered even when the export is then cancelled.
void ExporterDialog::LocateConverter()
{
    String title(kConverterSelectorTitle);
    if (!exportParameters.converterPath.FileSelect(FSTYPE_ANYTHING, GE_LOAD, &title))
        return;
    WritePreference(PreferenceFileName(), exportParameters.converterPath);
}

// Works as LocateConverter does but with a file of its own, so choosing one tool leaves the
// other's remembered location alone.
void ExporterDialog::LocateUpgrader()
{
    String title(kUpgraderSelectorTitle);
    if (!exportParameters.upgraderPath.FileSelect(FSTYPE_ANYTHING, GE_LOAD, &title))
        return;
    WritePreference(UpgraderPreferenceFileName(), exportParameters.upgraderPath);
}

void ExporterDialog::ReadBinaryMeshGadgets()
{
    ExportParameters& parameters = exportParameters;
    GetBool(kGadgetExportTangents, parameters.exportTangents);
    GetLong(kGadgetLodLevels, parameters.lodLevels);
    GetBool(kGadgetEdgeLists, parameters.buildEdgeLists);
    LONG version = 0;
    GetLong(kGadgetMeshVersion, version);
    // Turns the combo box value back into an index into kMeshVersions: 3 gives 2. No choice, 0,
    // gives the first entry just as 1 does, so the index is never negative.
    parameters.meshVersion = version > 0 ? version - 1 : 0;
}

// OGRE's tools work on the binary mesh, so every option of theirs follows
// "Convert XML files"; tangents follow the first texture coordinate set
// and the normals too, from which OGRE builds them.
void ExporterDialog::EnableBinaryMeshGadgets()
{
    const ExportParameters& parameters = exportParameters;
    const bool binary = parameters.convertXML != 0;
    Enable(kGadgetExportTangents, binary && parameters.exportUV != 0 && parameters.exportNormals != 0);
    Enable(kGadgetLodLabel, binary);
    Enable(kGadgetLodLevels, binary);
    Enable(kGadgetEdgeLists, binary);
    Enable(kGadgetVersionLabel, binary);
    Enable(kGadgetMeshVersion, binary);
}

// Walks on from the first object until position reaches selectedIndex: for 3 it steps twice and
// ends at the third object. It must count as CreateLayout does, skipping nothing, or another
// object would be exported. If the list ends sooner, the object is null.
void ExporterDialog::ResolveObject()
{
    BaseObject* object = document != nullptr ? document->GetFirstObject() : nullptr;
    for (LONG position = 1; object != nullptr && selectedIndex > position; ++position)
        object = object->GetNext();
    exportParameters.object = object;
}

bool ExporterDialog::Animated() const
{
    return exportParameters.exportSkeleton != 0 || exportParameters.exportPoses != 0;
}

// "Export all takes" follows "Export skeleton" and "Export poses" where the
// document has takes, and keeps its state while disabled; the one
// animation's gadgets follow them while it is off.
void ExporterDialog::EnableAnimationGadgets()
{
    const ExportParameters& parameters = exportParameters;
    // The document is asked as well as the box, so that without takes a ticked box cannot disable
    // the fields of the one animation.
    const bool allTakes = parameters.exportAllTakes != 0 && HasTakes();
    Enable(kGadgetExportAllTakes, Animated() && HasTakes());
    for (LONG gadget : kAnimationGadgets)
        Enable(gadget, Animated() && !allTakes);
}

// The keyframe options shape only the sampled animations (the skeleton's,
// the poses'); the tolerance is read only for "Reduce keyframes".
void ExporterDialog::EnableKeyframeGadgets()
{
    const ExportParameters& parameters = exportParameters;
    Enable(kGadgetSourceKeys, Animated());
    Enable(kGadgetReduceKeys, Animated());
    Enable(kGadgetToleranceLabel, Animated() && parameters.reduceKeys != 0);
    Enable(kGadgetReduceTolerance, Animated() && parameters.reduceKeys != 0);
}

// A start at or after the end is replaced by the whole document: 30 to 30, or 40 to 10, becomes 0
// to LastFrame. A range of a single frame therefore cannot be chosen.
void ExporterDialog::ReadAnimationFields()
{
    GetString(kGadgetAnimationName, exportParameters.animationName);
    GetReal(kGadgetStartFrame, exportParameters.startFrame);
    GetReal(kGadgetEndFrame, exportParameters.endFrame);
    if (exportParameters.startFrame >= exportParameters.endFrame) {
        exportParameters.startFrame = 0;
        exportParameters.endFrame = LastFrame();
    }
}

bool ExporterDialog::HasTakes() const
{
    return document != nullptr && document->GetFirstTake() != nullptr;
}

Real ExporterDialog::LastFrame() const
{
    if (document == nullptr)
        return 0;
    // Converts the document's longest time into a frame number at its own rate: 3 seconds at 30
    // frames a second give 90.
    return static_cast<Real>(document->GetMaxTime().GetFrame(document->GetFps()));
}
