// The export dialog: which object(s) to export and how, and the converter
// location remembered in the plug-in's preferences file.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

// Gadget IDs.
enum ExporterGadget : LONG {
    GADGET_OBJECT_COMBO = 11000,
    GADGET_BUTTON_GROUP = 11010,
    GADGET_OK = 11011,
    GADGET_CANCEL = 11012,
    GADGET_EXPORT_ALL = 11020,
    GADGET_EXPORT_UV = 11030,
    GADGET_SHARE_VERTICES = 11031,
    GADGET_HARD_EDGES = 11032,
    GADGET_BONE_NAMES = 11033,
    GADGET_EXPORT_NORMALS = 11040,
    GADGET_EXPORT_SKELETON = 11050,
    GADGET_ANIMATION_GROUP = 11051,
    GADGET_ANIMATION_LABEL = 11052,
    GADGET_ANIMATION_NAME = 11053,
    GADGET_START_GROUP = 11054,
    GADGET_START_LABEL = 11055,
    GADGET_START_FRAME = 11056,
    GADGET_END_GROUP = 11057,
    GADGET_END_LABEL = 11058,
    GADGET_END_FRAME = 11059,
    GADGET_EXPORT_ALL_TAKES = 11081,
    GADGET_MATERIAL_NAME = 11060,
    GADGET_MATERIAL_SCRIPTS = 11061,
    GADGET_CONVERT_GROUP = 11070,
    GADGET_CONVERT_XML = 11071,
    GADGET_LOCATE_CONVERTER = 11072,
};

class ExporterDialog : public GeModalDialog {
public:
    // Reads the preference, shows the dialog and returns when it has closed.
    explicit ExporterDialog(BaseDocument* doc);
    ~ExporterDialog() override = default;

    Bool CreateLayout() override;
    Bool InitValues() override;
    Bool Command(LONG id, const BaseContainer& msg) override;
    // A close through the dialog's own window counts as Cancel.
    Bool AskClose() override;

    BaseDocument* document = nullptr;
    LONG selectedIndex = 0;
    ExportParameters exportParameters;

private:
    void ReadPreference();
    void LocateConverter();
    void ResolveObject();
    void ReadAnimationFields();
    void EnableAnimationGadgets();
    Real LastFrame() const;
    bool HasTakes() const;
};

// The preferences file in the plug-in's folder.
Filename PreferenceFileName();
