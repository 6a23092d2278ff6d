// The export dialog: its layout, initial values, enabling and closing rules,
// and the converter location remembered in the plug-in's preferences file.
#include "dialog.h"

#include "command/exportable.h"
#include "command/messages.h"

namespace {

const char* const PREFERENCE_FILE = "preferences.txt";
// The longest path the system takes, its terminating zero included (PATH_MAX).
constexpr LONG MAX_PATH_BYTES = 4096;

constexpr LONG NO_ID = 0;
constexpr LONG DEFAULT_SIZE = 0;
constexpr LONG GROUP_COLUMNS = 2;
constexpr LONG GROUP_ROWS = 0;
constexpr LONG GROUP_FLAGS = 0;
constexpr LONG ANIMATION_NAME_WIDTH = 150;
constexpr LONG FRAME_FIELD_WIDTH = 50;
constexpr LONG FIELD_HEIGHT = 10;
constexpr LONG EDIT_FLAGS = 0;
constexpr LONG SEPARATOR_WIDTH = 56;
constexpr Real FRAME_STEP = 1;
constexpr LONG DIALOG_DEFAULT_POSITION = -1;

constexpr LONG RESULT_OK = 1;
constexpr LONG RESULT_CANCEL = 0;

// The labels and fields of the one animation: they follow "Export skeleton"
// and are not used while "Export all takes" is on.
constexpr LONG ANIMATION_GADGETS[] = {GADGET_ANIMATION_LABEL, GADGET_ANIMATION_NAME, GADGET_START_LABEL,
                                      GADGET_START_FRAME,     GADGET_END_LABEL,      GADGET_END_FRAME};

BaseFile* OpenPreference(LONG mode)
{
    BaseFile* file = BaseFile::Alloc();
    if (file == nullptr)
        return nullptr;
    file->Open(PreferenceFileName(), mode, FILEDIALOG_ANY, GeGetByteOrder(), FILE_TYPE_C4DC, FILE_CREATOR_C4D1);
    return file;
}

// Rewrites the preferences file. The host writes a temporary file and puts
// it in place only when every write succeeded, so a failed write keeps the
// location remembered before.
void WritePreference(const Filename& converter)
{
    BaseFile* file = OpenPreference(GE_WRITE);
    if (file == nullptr)
        return;
    file->WriteString(converter.GetString());
    file->Close();
    BaseFile::Free(file);
}

void AddTwoColumnGroup(GeDialog& dialog, LONG id, LONG flags)
{
    dialog.GroupBegin(id, flags, GROUP_COLUMNS, GROUP_ROWS, String(), GROUP_FLAGS);
}

}  // namespace

Filename PreferenceFileName()
{
    return GeGetPluginPath() + Filename(PREFERENCE_FILE);
}

ExporterDialog::ExporterDialog(BaseDocument* doc) : document(doc)
{
    exportParameters.exportAll = 0;
    selectedIndex = 0;
    exportParameters.object = document != nullptr ? document->GetFirstObject() : nullptr;
    ReadPreference();
    Open(DIALOG_DEFAULT_POSITION, DIALOG_DEFAULT_POSITION, DEFAULT_SIZE, DEFAULT_SIZE);
}

void ExporterDialog::ReadPreference()
{
    if (!GeFExist(PreferenceFileName(), 0))
        return;
    BaseFile* file = OpenPreference(GE_READ);
    if (file == nullptr)
        return;
    String location;
    file->ReadString(&location);
    // Longer than any path the system takes: no location, so it is forgotten.
    if (location.GetCStringLen(STRINGENCODING_8BIT) >= MAX_PATH_BYTES)
        location = String();
    exportParameters.converterPath.SetString(location);
    file->Close();
    BaseFile::Free(file);
}

Bool ExporterDialog::CreateLayout()
{
    SetTitle(String(DIALOG_TITLE_TEXT));
    exportParameters.noObject = 1;
    if (exportParameters.object == nullptr) {
        Close(RESULT_CANCEL);
        return 1;
    }

    AddStaticText(NO_ID, BFV_TOP, DEFAULT_SIZE, DEFAULT_SIZE, String(OBJECTS_LABEL), BORDER_THIN_IN);
    AddComboBox(GADGET_OBJECT_COMBO, BFH_CENTER, DEFAULT_SIZE, DEFAULT_SIZE, 0);
    LONG position = 1;
    for (; exportParameters.object != nullptr; exportParameters.object = exportParameters.object->GetNext()) {
        if (IsExportable(exportParameters.object)) {
            AddChild(GADGET_OBJECT_COMBO, position, exportParameters.object->GetName());
            exportParameters.noObject = 0;
        }
        ++position;
    }
    if (exportParameters.noObject)
        Close(RESULT_CANCEL);

    AddCheckbox(GADGET_EXPORT_ALL, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(EXPORT_ALL_LABEL));
    AddSeparatorH(SEPARATOR_WIDTH, BFH_FIT);
    AddStaticText(NO_ID, BFH_CENTER, DEFAULT_SIZE, DEFAULT_SIZE, String(OPTIONS_LABEL), BORDER_THIN_IN);
    AddCheckbox(GADGET_EXPORT_UV, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(EXPORT_UV_LABEL));
    AddCheckbox(GADGET_SHARE_VERTICES, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(SHARE_VERTICES_LABEL));
    AddCheckbox(GADGET_EXPORT_NORMALS, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(EXPORT_NORMALS_LABEL));
    AddCheckbox(GADGET_HARD_EDGES, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(HARD_EDGES_LABEL));
    AddCheckbox(GADGET_EXPORT_SKELETON, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(EXPORT_SKELETON_LABEL));
    AddCheckbox(GADGET_BONE_NAMES, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(BONE_NAMES_LABEL));

    AddTwoColumnGroup(*this, GADGET_ANIMATION_GROUP, BFH_LEFT);
    AddStaticText(GADGET_ANIMATION_LABEL, BFH_LEFT, DEFAULT_SIZE, DEFAULT_SIZE, String(ANIMATION_NAME_LABEL),
                  BORDER_NONE);
    AddEditText(GADGET_ANIMATION_NAME, BFH_CENTER, ANIMATION_NAME_WIDTH, FIELD_HEIGHT, EDIT_FLAGS);
    GroupEnd();
    AddTwoColumnGroup(*this, GADGET_START_GROUP, BFH_LEFT);
    AddStaticText(GADGET_START_LABEL, BFH_LEFT, DEFAULT_SIZE, DEFAULT_SIZE, String(START_FRAME_LABEL), BORDER_NONE);
    AddEditNumber(GADGET_START_FRAME, BFH_CENTER, FRAME_FIELD_WIDTH, FIELD_HEIGHT);
    GroupEnd();
    AddTwoColumnGroup(*this, GADGET_END_GROUP, BFH_LEFT);
    AddStaticText(GADGET_END_LABEL, BFH_LEFT, DEFAULT_SIZE, DEFAULT_SIZE, String(END_FRAME_LABEL), BORDER_NONE);
    AddEditNumber(GADGET_END_FRAME, BFH_CENTER, FRAME_FIELD_WIDTH, FIELD_HEIGHT);
    GroupEnd();
    AddCheckbox(GADGET_EXPORT_ALL_TAKES, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(EXPORT_ALL_TAKES_LABEL));

    AddCheckbox(GADGET_MATERIAL_NAME, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(MATERIAL_NAME_LABEL));
    AddCheckbox(GADGET_MATERIAL_SCRIPTS, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(MATERIAL_SCRIPTS_LABEL));
    AddTwoColumnGroup(*this, GADGET_CONVERT_GROUP, BFH_SCALEFIT);
    AddCheckbox(GADGET_CONVERT_XML, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(CONVERT_XML_LABEL));
    AddButton(GADGET_LOCATE_CONVERTER, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(LOCATE_CONVERTER_LABEL));
    GroupEnd();
    AddSeparatorH(SEPARATOR_WIDTH, BFH_FIT);
    AddTwoColumnGroup(*this, GADGET_BUTTON_GROUP, BFH_SCALEFIT);
    AddButton(GADGET_OK, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(OK_LABEL));
    AddButton(GADGET_CANCEL, BFH_SCALEFIT, DEFAULT_SIZE, DEFAULT_SIZE, String(CANCEL_LABEL));
    GroupEnd();
    AddStaticText(NO_ID, BFV_BOTTOM, DEFAULT_SIZE, DEFAULT_SIZE, String(CREDIT_LABEL),
                  BORDER_GROUP_TOP);
    return 1;
}

Bool ExporterDialog::InitValues()
{
    SetBool(GADGET_EXPORT_ALL, 0);
    SetBool(GADGET_EXPORT_UV, 0);
    SetBool(GADGET_SHARE_VERTICES, 0);
    SetBool(GADGET_EXPORT_NORMALS, 1);
    SetBool(GADGET_HARD_EDGES, 0);
    SetBool(GADGET_EXPORT_SKELETON, 1);
    SetBool(GADGET_BONE_NAMES, 0);
    SetBool(GADGET_MATERIAL_NAME, 0);
    // Scripts are written for material names only: the box follows "Include material name".
    SetBool(GADGET_MATERIAL_SCRIPTS, 1);
    Enable(GADGET_MATERIAL_SCRIPTS, 0);
    SetBool(GADGET_CONVERT_XML, 1);
    Enable(GADGET_OK, 0);
    SetString(GADGET_ANIMATION_NAME, String(DEFAULT_ANIMATION_NAME));
    Real last = LastFrame();
    SetReal(GADGET_START_FRAME, 0, 0, last, FRAME_STEP, FORMAT_LONG, 0, 0, 0, 0);
    SetReal(GADGET_END_FRAME, last, 0, last, FRAME_STEP, FORMAT_LONG, 0, 0, 0, 0);
    SetBool(GADGET_EXPORT_ALL_TAKES, 0);
    Enable(GADGET_EXPORT_ALL_TAKES, HasTakes());
    return 1;
}

Bool ExporterDialog::Command(LONG id, const BaseContainer&)
{
    ExportParameters& parameters = exportParameters;
    if (id == GADGET_OBJECT_COMBO)
        GetLong(GADGET_OBJECT_COMBO, selectedIndex);
    GetBool(GADGET_EXPORT_ALL, parameters.exportAll);
    Enable(GADGET_OBJECT_COMBO, parameters.exportAll == 0);
    GetBool(GADGET_EXPORT_UV, parameters.exportUV);
    GetBool(GADGET_SHARE_VERTICES, parameters.shareVertices);
    GetBool(GADGET_EXPORT_NORMALS, parameters.exportNormals);
    // Hard edges shape only the normals, bone names only the skeleton file.
    GetBool(GADGET_HARD_EDGES, parameters.keepHardEdges);
    Enable(GADGET_HARD_EDGES, parameters.exportNormals != 0);
    GetBool(GADGET_EXPORT_SKELETON, parameters.exportSkeleton);
    GetBool(GADGET_BONE_NAMES, parameters.keepBoneNames);
    Enable(GADGET_BONE_NAMES, parameters.exportSkeleton != 0);
    GetBool(GADGET_EXPORT_ALL_TAKES, parameters.exportAllTakes);
    EnableAnimationGadgets();
    GetBool(GADGET_MATERIAL_NAME, parameters.includeMaterialName);
    GetBool(GADGET_MATERIAL_SCRIPTS, parameters.writeMaterialScripts);
    Enable(GADGET_MATERIAL_SCRIPTS, parameters.includeMaterialName != 0);
    GetBool(GADGET_CONVERT_XML, parameters.convertXML);
    Enable(GADGET_OK, selectedIndex != 0 || parameters.exportAll != 0);

    if (id == GADGET_LOCATE_CONVERTER)
        LocateConverter();
    if (id == GADGET_OK) {
        if (parameters.exportAll == 0)
            ResolveObject();
        if (parameters.exportSkeleton)
            ReadAnimationFields();
        GePrint(String(OK_CONSOLE_TEXT));
        Close(RESULT_OK);
    }
    if (id == GADGET_CANCEL) {
        parameters.cancelled = 1;
        Close(RESULT_CANCEL);
    }
    return 1;
}

Bool ExporterDialog::AskClose()
{
    exportParameters.cancelled = 1;
    return 0;
}

void ExporterDialog::LocateConverter()
{
    String title(CONVERTER_SELECTOR_TITLE);
    if (!exportParameters.converterPath.FileSelect(FSTYPE_ANYTHING, GE_LOAD, &title))
        return;
    WritePreference(exportParameters.converterPath);
}

void ExporterDialog::ResolveObject()
{
    BaseObject* object = document != nullptr ? document->GetFirstObject() : nullptr;
    for (LONG position = 1; object != nullptr && selectedIndex > position; ++position)
        object = object->GetNext();
    exportParameters.object = object;
}

// "Export all takes" follows "Export skeleton" where the document has
// takes, and keeps its state while disabled; the one animation's gadgets
// follow "Export skeleton" while it is off.
void ExporterDialog::EnableAnimationGadgets()
{
    const ExportParameters& parameters = exportParameters;
    const bool allTakes = parameters.exportAllTakes != 0 && HasTakes();
    Enable(GADGET_EXPORT_ALL_TAKES, parameters.exportSkeleton != 0 && HasTakes());
    for (LONG gadget : ANIMATION_GADGETS)
        Enable(gadget, parameters.exportSkeleton != 0 && !allTakes);
}

void ExporterDialog::ReadAnimationFields()
{
    GetString(GADGET_ANIMATION_NAME, exportParameters.animationName);
    GetReal(GADGET_START_FRAME, exportParameters.startFrame);
    GetReal(GADGET_END_FRAME, exportParameters.endFrame);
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
    return static_cast<Real>(document->GetMaxTime().GetFrame(document->GetFps()));
}
