// The export dialog: which object(s) to export and how, and the locations
// of the converter and of OgreMeshUpgrader, each remembered in a
// preferences file of the plug-in's folder.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

// Gadget IDs.
enum ExporterGadget : LONG {
    kGadgetObjectCombo = 11000,
    kGadgetButtonGroup = 11010,
    kGadgetOk = 11011,
    kGadgetCancel = 11012,
    kGadgetExportAll = 11020,
    kGadgetExportUv = 11030,
    kGadgetShareVertices = 11031,
    kGadgetHardEdges = 11032,
    kGadgetBoneNames = 11033,
    kGadgetExportNormals = 11040,
    kGadgetExportSkeleton = 11050,
    kGadgetAnimationGroup = 11051,
    kGadgetAnimationLabel = 11052,
    kGadgetAnimationName = 11053,
    kGadgetStartGroup = 11054,
    kGadgetStartLabel = 11055,
    kGadgetStartFrame = 11056,
    kGadgetEndGroup = 11057,
    kGadgetEndLabel = 11058,
    kGadgetEndFrame = 11059,
    kGadgetExportAllTakes = 11081,
    kGadgetSourceKeys = 11082,
    kGadgetReduceKeys = 11083,
    kGadgetToleranceGroup = 11084,
    kGadgetToleranceLabel = 11085,
    kGadgetReduceTolerance = 11086,
    kGadgetMaterialName = 11060,
    kGadgetMaterialScripts = 11061,
    kGadgetConvertGroup = 11070,
    kGadgetConvertXml = 11071,
    kGadgetLocateConverter = 11072,
    kGadgetSceneFile = 11073,
    kGadgetLocateUpgrader = 11074,
    kGadgetExportColours = 11090,
    kGadgetAllUvSets = 11091,
    kGadgetExportTangents = 11092,
    kGadgetLodGroup = 11093,
    kGadgetLodLabel = 11094,
    kGadgetLodLevels = 11095,
    kGadgetEdgeLists = 11096,
    kGadgetVersionGroup = 11097,
    kGadgetVersionLabel = 11098,
    kGadgetMeshVersion = 11099,
    kGadgetExportPoses = 11100,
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
    void ReadPreferences();
    void LocateConverter();
    void LocateUpgrader();
    void AddBinaryMeshGadgets();
    void EnableBinaryMeshGadgets();
    void ReadBinaryMeshGadgets();
    void ResolveObject();
    void ReadAnimationFields();
    void EnableAnimationGadgets();
    void EnableKeyframeGadgets();
    // The file's animations are sampled: for the skeleton or for the poses.
    bool Animated() const;
    Real LastFrame() const;
    bool HasTakes() const;
};

// The preferences file in the plug-in's folder: the converter's location.
Filename PreferenceFileName();
// OgreMeshUpgrader's location, in a file of its own beside it, so that the
// converter's file keeps its one string.
Filename UpgraderPreferenceFileName();
