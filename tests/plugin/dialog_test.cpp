// The export dialog driven as a person would: layout, initial values,
// enabling rules, the ways of closing and the remembered converter.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "dialog.h"
#include "dialog_model.h"
#include "fault_injection.h"
#include "plugin_host.h"
#include "test_support.h"

namespace {

using host::ActionResult;
using host::DialogModel;
using host::Gadget;
using host::GadgetKind;
using testing_support::ScriptedUi;
using testing_support::TempDir;

// The combo box numbers objects by their place at the top level, counted from 1: Sun is 1, Body 2
// and Group 3. The light uses up a number without being offered, which is why the scripts below
// choose 2 or 3. Three seconds at 30 frames per second make 90 the last frame.
const char* const kPolygonAndNull = R"({
  "fps": 30, "length": 3,
  "objects": [
    { "type": "light", "name": "Sun" },
    { "type": "polygon", "name": "Body" },
    { "type": "null", "name": "Group",
      "children": [ { "type": "polygon", "name": "Arm" } ] }
  ]
})";

// Holds what one dialog run needs: a plug-in folder of its own, a scripted user interface and the
// document. The document is a member because the dialog is made on its raw pointer and tests look
// up its objects after the dialog has closed. A second Run in the same test replaces the document
// and the script but keeps the folder, so a remembered location carries over.
class DialogTest : public ::testing::Test {
protected:
    // The remembered tool locations are kept in files in this folder. A fresh one for each test
    // keeps a location stored by one test from showing up in another.
    void SetUp() override { host::SetCurrentPluginFolder(home.Path()); }
    void TearDown() override
    {
        // The folder and the faults are settings of the host, not of this object. They are put
        // back here because TearDown also runs after a failed ASSERT, where the rest of the test
        // body is skipped.
        host::SetCurrentPluginFolder("");
        host::ResetFaults();
    }

    // Runs one dialog on `json`; `script` acts on it while it is open.
    std::unique_ptr<ExporterDialog> Run(const std::string& json, std::function<void(DialogModel&)> script)
    {
        document = testing_support::SceneFromJson(json);
        // The script is copied into the handler because the handler stays in ui after this call
        // returns. The counter tells a dialog that closed by itself while opening, which leaves it
        // at 0, from one that really waited for its user.
        ui.dialogScript = [this, script](DialogModel& dialog) {
            ++scriptRuns;
            // Without a script the open dialog is left as it is, and the host then closes it
            // through its window. That is enough for tests that look only at the layout or the
            // initial values.
            if (script)
                script(dialog);
        };
        // The dialog has opened, run the script and closed by the time this returns, so callers
        // can read exportParameters and HostModel() straight away.
        return std::unique_ptr<ExporterDialog>(new (std::nothrow) ExporterDialog(document.get()));
    }

    std::string PreferenceBytes() const { return testing_support::ReadFile(home / "preferences.txt"); }

    TempDir home;
    ScriptedUi ui;
    host::DocumentPtr document;
    int scriptRuns = 0;
};

// The entry has to be chosen first, since OK starts disabled and a press would be refused. The
// value is the object's position in the document, not its index in the combo box: Body is 2
// although it is entry 0. A failed ASSERT leaves only this helper, and the calling script goes on
// after it.
void ChooseAndOk(DialogModel& dialog, LONG value)
{
    ASSERT_EQ(dialog.ChooseEntry(kGadgetObjectCombo, value), ActionResult::done);
    ASSERT_EQ(dialog.Press(kGadgetOk), ActionResult::done);
}

// Builds the bytes of a preference file: a 32-bit count in the machine's own byte order, then the
// path with its closing zero byte, which the count includes. For /usr/bin/conv, 13 characters
// long, the count is 14 and the file has 18 bytes.
std::string Preference(const std::string& path)
{
    std::int32_t count = static_cast<std::int32_t>(path.size() + 1);
    std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
    return bytes + path + std::string(1, '\0');
}

// With no objects at all the dialog gives up before adding a gadget. Its result 0 is the same as
// after Cancel, so noObject is what tells the two apart, and cancelled has to stay 0.
TEST_F(DialogTest, EmptyDocumentClosesAtOnceWithOnlyItsTitle)
{
    auto dialog = Run(R"({"objects": []})", nullptr);
    EXPECT_EQ(scriptRuns, 0);
    EXPECT_EQ(dialog->HostModel().Title(), "Umbrix");
    EXPECT_TRUE(dialog->HostModel().Gadgets().empty());
    EXPECT_EQ(dialog->HostModel().Result(), 0);
    EXPECT_EQ(dialog->exportParameters.noObject, 1);
    EXPECT_EQ(dialog->exportParameters.cancelled, 0);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
}

// Here the document has objects but none that can be exported. That shows only once the combo box
// has been filled, so the gadgets exist, down to Cancel near the end of the layout, although the
// dialog closes before any script could act on it.
TEST_F(DialogTest, CameraAndLightGiveTheFullLayoutWithAnEmptyComboAndCloseAtOnce)
{
    auto dialog = Run(R"({"objects": [{"type": "camera"}, {"type": "light"}]})", nullptr);
    EXPECT_EQ(scriptRuns, 0);
    const Gadget* combo = dialog->HostModel().Find(kGadgetObjectCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->entries.empty());
    EXPECT_NE(dialog->HostModel().Find(kGadgetCancel), nullptr);
    EXPECT_EQ(dialog->exportParameters.noObject, 1);
    EXPECT_EQ(dialog->exportParameters.cancelled, 0);
    EXPECT_EQ(dialog->exportParameters.exportAll, 0);
    EXPECT_EQ(dialog->HostModel().Result(), 0);
}

TEST_F(DialogTest, LayoutHasItsGadgetsInOrderWithTheirTextsAndFlags)
{
    struct Expected {
        GadgetKind kind;
        LONG id;
        const char* text;
        LONG flags;
    };
    // One row for each gadget in the order the dialog adds them, compared by index. A new gadget
    // needs its row at the same place, or the rows after it no longer match. Several rows share
    // the id 0, being texts and separators that are never looked up, so their position is the only
    // thing that identifies them.
    const Expected expected[] = {
        {GadgetKind::staticText, 0, "Object(s) to export", BFV_TOP},
        {GadgetKind::comboBox, kGadgetObjectCombo, "", 0},
        {GadgetKind::checkBox, kGadgetExportAll, "Export all objects", BFH_SCALEFIT},
        {GadgetKind::separator, 0, "", BFH_FIT},
        {GadgetKind::staticText, 0, "Options", 0},
        {GadgetKind::checkBox, kGadgetExportUv, "Export UV coordinates", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetAllUvSets, "Export every UV set", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetShareVertices, "Share identical vertices", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetExportNormals, "Export normals", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetHardEdges, "Keep hard edges", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetExportColours, "Export vertex colours", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetExportSkeleton, "Export skeleton", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetBoneNames, "Keep bone names", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetExportPoses, "Export poses", BFH_SCALEFIT},
        {GadgetKind::group, kGadgetAnimationGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetAnimationLabel, "Animation name ", BFH_LEFT},
        {GadgetKind::editText, kGadgetAnimationName, "anim", 0},
        {GadgetKind::group, kGadgetStartGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetStartLabel, "Start frame ", BFH_LEFT},
        {GadgetKind::editNumber, kGadgetStartFrame, "", 0},
        {GadgetKind::group, kGadgetEndGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetEndLabel, "End frame ", BFH_LEFT},
        {GadgetKind::editNumber, kGadgetEndFrame, "", 0},
        {GadgetKind::checkBox, kGadgetExportAllTakes, "Export all takes", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetSourceKeys, "Keys at the source's keys", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetReduceKeys, "Reduce keyframes", BFH_SCALEFIT},
        {GadgetKind::group, kGadgetToleranceGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetToleranceLabel, "Tolerance (of the size) ", BFH_LEFT},
        {GadgetKind::editNumber, kGadgetReduceTolerance, "", 0},
        {GadgetKind::checkBox, kGadgetMaterialName, "Include material name", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetMaterialScripts, "Write material scripts", BFH_SCALEFIT},
        {GadgetKind::group, kGadgetConvertGroup, "", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetConvertXml, "Convert XML files", BFH_SCALEFIT},
        {GadgetKind::button, kGadgetLocateConverter, "Locate converter...", BFH_SCALEFIT},
        {GadgetKind::checkBox, kGadgetSceneFile, "Write a scene file", BFH_SCALEFIT},
        {GadgetKind::staticText, 0, "In the binary mesh, by OGRE's tools (with \"Convert XML files\"):", BFH_LEFT},
        {GadgetKind::checkBox, kGadgetExportTangents, "Export tangents", BFH_SCALEFIT},
        {GadgetKind::group, kGadgetLodGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetLodLabel, "LOD levels ", BFH_LEFT},
        {GadgetKind::editNumber, kGadgetLodLevels, "", 0},
        {GadgetKind::checkBox, kGadgetEdgeLists, "Build edge lists", BFH_SCALEFIT},
        {GadgetKind::group, kGadgetVersionGroup, "", BFH_LEFT},
        {GadgetKind::staticText, kGadgetVersionLabel, "Mesh version ", BFH_LEFT},
        {GadgetKind::comboBox, kGadgetMeshVersion, "", BFH_LEFT},
        {GadgetKind::button, kGadgetLocateUpgrader, "Locate mesh upgrader...", BFH_SCALEFIT},
        {GadgetKind::separator, 0, "", BFH_FIT},
        {GadgetKind::group, kGadgetButtonGroup, "", BFH_SCALEFIT},
        {GadgetKind::button, kGadgetOk, "OK", BFH_SCALEFIT},
        {GadgetKind::button, kGadgetCancel, "Cancel", BFH_SCALEFIT},
        {GadgetKind::staticText, 0, "Umbrix for Cinema4D - Tessaly", BFV_BOTTOM},
    };
    auto dialog = Run(kPolygonAndNull, nullptr);
    const std::vector<Gadget>& gadgets = dialog->HostModel().Gadgets();
    // This has to stop the test, because the loop below uses the gadget's index for the expected
    // rows as well.
    ASSERT_EQ(gadgets.size(), std::size(expected));
    for (std::size_t i = 0; i < gadgets.size(); ++i) {
        SCOPED_TRACE("gadget " + std::to_string(i) + " " + expected[i].text);
        EXPECT_EQ(gadgets[i].kind, expected[i].kind);
        EXPECT_EQ(gadgets[i].id, expected[i].id);
        EXPECT_EQ(gadgets[i].text, expected[i].text);
        EXPECT_EQ(gadgets[i].flags, expected[i].flags);
    }
    // The members of the two-column groups sit in their group.
    const Gadget* ok = dialog->HostModel().Find(kGadgetOk);
    // The parent is an index into the same gadget list, so it must not be negative before it is
    // cast to an unsigned index.
    ASSERT_GE(ok->parent, 0);
    EXPECT_EQ(gadgets[static_cast<std::size_t>(ok->parent)].id, kGadgetButtonGroup);
    EXPECT_EQ(gadgets[static_cast<std::size_t>(ok->parent)].columns, 2);
    EXPECT_EQ(dialog->HostModel().Find(kGadgetAnimationName)->width, 150);
    EXPECT_EQ(dialog->HostModel().Find(kGadgetStartFrame)->width, 50);
}

TEST_F(DialogTest, InitialValues)
{
    auto dialog = Run(kPolygonAndNull, nullptr);
    const DialogModel& model = dialog->HostModel();
    struct Check {
        LONG id;
        bool checked;
    };
    // Options are checked whether or not they are enabled. "Write material scripts" starts on
    // although it is disabled, so turning on "Include material name" alone is enough to get the
    // scripts.
    for (Check check : {Check{kGadgetExportAll, false}, Check{kGadgetExportUv, false},
                        Check{kGadgetShareVertices, false}, Check{kGadgetExportNormals, true},
                        Check{kGadgetHardEdges, false}, Check{kGadgetExportSkeleton, true},
                        Check{kGadgetBoneNames, false}, Check{kGadgetExportAllTakes, false},
                        Check{kGadgetMaterialName, false}, Check{kGadgetMaterialScripts, true},
                        Check{kGadgetConvertXml, true}, Check{kGadgetSceneFile, false},
                        Check{kGadgetAllUvSets, false}, Check{kGadgetExportColours, false},
                        Check{kGadgetExportTangents, false}, Check{kGadgetEdgeLists, false}})
        EXPECT_EQ(model.Find(check.id)->checked, check.checked) << check.id;
    EXPECT_FALSE(model.Find(kGadgetMaterialScripts)->enabled);
    EXPECT_FALSE(model.Find(kGadgetAllUvSets)->enabled);       // without UV coordinates
    EXPECT_FALSE(model.Find(kGadgetExportTangents)->enabled);  // likewise
    // The field starts at 0, which asks for no levels, and goes up to 8. A test below relies on
    // that limit when it types 9.
    const Gadget* lod = model.Find(kGadgetLodLevels);
    EXPECT_EQ(lod->number, 0);
    EXPECT_EQ(lod->maximum, 8);
    EXPECT_EQ(lod->format, FORMAT_LONG);
    const Gadget* version = model.Find(kGadgetMeshVersion);
    // The entries are indexed right after this, so a wrong count has to end the test here.
    ASSERT_EQ(version->entries.size(), 5u);
    EXPECT_EQ(version->entries[0].label, "1.10");
    EXPECT_EQ(version->entries[4].label, "1.0");
    // The newest version, at the head of the list, is the one chosen at the start. It is compared
    // with the entry's own value, so the test does not depend on how the entries are numbered.
    EXPECT_EQ(version->comboValue, version->entries[0].value);
    EXPECT_FALSE(model.Find(kGadgetExportAllTakes)->enabled);  // the document has no takes
    EXPECT_FALSE(model.Find(kGadgetOk)->enabled);
    EXPECT_TRUE(model.Find(kGadgetCancel)->enabled);
    EXPECT_TRUE(model.Find(kGadgetObjectCombo)->enabled);
    // Positions count from 1, so 0 stands for no object. That is why OK is disabled at the start
    // while the combo box itself can be used.
    EXPECT_EQ(model.Find(kGadgetObjectCombo)->comboValue, 0);
    const Gadget* start = model.Find(kGadgetStartFrame);
    const Gadget* end = model.Find(kGadgetEndFrame);
    EXPECT_EQ(start->number, 0);
    // 3 seconds at 30 frames per second give 90. Both frame fields share this limit, and the range
    // starts out as the whole document, from 0 to 90.
    EXPECT_EQ(start->maximum, 90);
    EXPECT_EQ(end->number, 90);
    EXPECT_EQ(end->minimum, 0);
    EXPECT_EQ(end->maximum, 90);
    EXPECT_EQ(end->step, 1);
    EXPECT_EQ(end->format, FORMAT_LONG);
}

TEST_F(DialogTest, ListsTopLevelPolygonAndNullObjectsByPosition)
{
    BaseObject* chosen = nullptr;
    auto dialog = Run(kPolygonAndNull, [&](DialogModel& model) {
        const Gadget* combo = model.Find(kGadgetObjectCombo);
        // A failed ASSERT inside a script returns from the script alone. The dialog is then closed
        // through its window, and the checks after Run still take place.
        ASSERT_EQ(combo->entries.size(), 2u);  // the child "Arm" is not offered
        EXPECT_EQ(combo->entries[0].value, 2);
        EXPECT_EQ(combo->entries[0].label, "Body");
        EXPECT_EQ(combo->entries[1].value, 3);
        EXPECT_EQ(combo->entries[1].label, "Group");
        ChooseAndOk(model, 3);
    });
    // The object can be looked up only now, since Run is what loads the document. Two steps from
    // the first object lead past the light and Body to Group, the object at position 3.
    chosen = document->GetFirstObject()->GetNext()->GetNext();
    EXPECT_EQ(dialog->selectedIndex, 3);
    EXPECT_EQ(dialog->exportParameters.object, chosen);
    EXPECT_EQ(dialog->HostModel().Result(), 1);
    EXPECT_EQ(dialog->exportParameters.cancelled, 0);
    EXPECT_EQ(dialog->exportParameters.noObject, 0);
    EXPECT_EQ(dialog->exportParameters.exportNormals, 1);
    EXPECT_EQ(dialog->exportParameters.convertXML, 1);
    EXPECT_EQ(ui.console, std::vector<std::string>{"ok"});
}

TEST_F(DialogTest, ExportAllDisablesTheComboAndEnablesOk)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        // OK needs either a chosen entry or this box. Turning the box on enables OK with nothing
        // chosen, and turning it off again has to disable OK, because the combo box is still at 0.
        ASSERT_EQ(model.SetChecked(kGadgetExportAll, true), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetObjectCombo)->enabled);
        EXPECT_TRUE(model.Find(kGadgetOk)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetExportAll, false), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetObjectCombo)->enabled);
        EXPECT_FALSE(model.Find(kGadgetOk)->enabled);
        // A press on a disabled button is refused and leaves the dialog open, so the script can go
        // on with the same dialog.
        EXPECT_EQ(model.Press(kGadgetOk), ActionResult::disabled);
        // An entry chosen before still counts after "Export all objects" goes off again.
        ASSERT_EQ(model.ChooseEntry(kGadgetObjectCombo, 2), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportAll, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportAll, false), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetOk)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetExportAll, true), ActionResult::done);
        ASSERT_EQ(model.Press(kGadgetOk), ActionResult::done);
    });
    EXPECT_EQ(dialog->exportParameters.exportAll, 1);
    // Entry 2 was chosen in the script, yet no object is recorded: with "Export all objects" on,
    // the choice in the combo box does not count.
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
    EXPECT_EQ(dialog->HostModel().Result(), 1);
}

TEST_F(DialogTest, SkeletonOffDisablesTheAnimationFieldsAndOkLeavesThemUnread)
{
    const LONG animationGadgets[] = {kGadgetAnimationLabel, kGadgetAnimationName, kGadgetStartLabel,
                                     kGadgetStartFrame,     kGadgetEndLabel,      kGadgetEndFrame};
    auto dialog = Run(kPolygonAndNull, [&](DialogModel& model) {
        // The name is typed while the field is still enabled. The record staying empty then proves
        // that OK skipped the field, not that there was nothing in it to take.
        ASSERT_EQ(model.TypeText(kGadgetAnimationName, "walk"), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, false), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_FALSE(model.Find(id)->enabled) << id;
        EXPECT_EQ(model.TypeNumber(kGadgetStartFrame, 5), ActionResult::disabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.exportSkeleton, 0);
    EXPECT_FALSE(dialog->exportParameters.animationName.Content());
    EXPECT_EQ(dialog->exportParameters.startFrame, 0);
    // The end field itself holds 90 from the start, so a 0 here shows that OK did not read it.
    EXPECT_EQ(dialog->exportParameters.endFrame, 0);
}

TEST_F(DialogTest, WriteMaterialScriptsFollowsIncludeMaterialName)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        // The box is checked from the start but disabled, so a user cannot turn it off before
        // "Include material name" is on.
        EXPECT_EQ(model.SetChecked(kGadgetMaterialScripts, false), ActionResult::disabled);
        ASSERT_EQ(model.SetChecked(kGadgetMaterialName, true), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetMaterialScripts)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetMaterialScripts, false), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetMaterialName, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetMaterialScripts)->enabled);
        // Turned off while it was enabled, the box is still off after its master option goes off
        // and on again. Were it set back to its initial state, the record below would hold 1.
        EXPECT_FALSE(model.Find(kGadgetMaterialScripts)->checked);  // it keeps its state
        ASSERT_EQ(model.SetChecked(kGadgetMaterialName, true), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.includeMaterialName, 1);
    EXPECT_EQ(dialog->exportParameters.writeMaterialScripts, 0);

    // A new dialog starts from the initial values, not from those of the one before. It also shows
    // that OK records this box while it is disabled: writeMaterialScripts is 1 although "Include
    // material name" is off, so the flag alone does not mean that scripts are wanted.
    dialog = Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.writeMaterialScripts, 1);
}

// The scene file's entities name the binary meshes: "Write a scene file"
// is enabled while "Convert XML files" is on and keeps its state while
// disabled.
TEST_F(DialogTest, WriteASceneFileFollowsConvertXmlFiles)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        EXPECT_TRUE(model.Find(kGadgetSceneFile)->enabled);
        // The box is turned on before the conversion goes off, so the state it keeps differs from
        // its initial one, and a reset would be noticed.
        ASSERT_EQ(model.SetChecked(kGadgetSceneFile, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetConvertXml, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetSceneFile)->enabled);
        EXPECT_TRUE(model.Find(kGadgetSceneFile)->checked);
        EXPECT_EQ(model.SetChecked(kGadgetSceneFile, false), ActionResult::disabled);
        // Turning the conversion back on is enough to bring the scene file back: the script does
        // not touch that box again, and the record still gets 1.
        ASSERT_EQ(model.SetChecked(kGadgetConvertXml, true), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetSceneFile)->enabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.writeSceneFile, 1);

    dialog = Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.writeSceneFile, 0);
}

// "Keep hard edges" shapes only normals and "Keep bone names" only the
// skeleton file: each is enabled while its option is on, keeps its state
// while disabled, and OK takes all three vertex options into the record.
TEST_F(DialogTest, VertexAndBoneNameOptionsFollowTheirOptionsAndReachTheRecord)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        EXPECT_TRUE(model.Find(kGadgetShareVertices)->enabled);
        EXPECT_TRUE(model.Find(kGadgetHardEdges)->enabled);
        EXPECT_TRUE(model.Find(kGadgetBoneNames)->enabled);
        // Both boxes are set away from their initial state before their options are turned off, so
        // the checks below can tell a kept state from a reset one.
        ASSERT_EQ(model.SetChecked(kGadgetHardEdges, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetBoneNames, true), ActionResult::done);
        // The two masters go off together, and each has to disable its own dependent box: normals
        // the hard edges, the skeleton the bone names.
        ASSERT_EQ(model.SetChecked(kGadgetExportNormals, false), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetHardEdges)->enabled);
        EXPECT_FALSE(model.Find(kGadgetBoneNames)->enabled);
        EXPECT_TRUE(model.Find(kGadgetHardEdges)->checked);
        EXPECT_EQ(model.SetChecked(kGadgetBoneNames, false), ActionResult::disabled);
        ASSERT_EQ(model.SetChecked(kGadgetExportNormals, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, true), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetHardEdges)->enabled);
        EXPECT_TRUE(model.Find(kGadgetBoneNames)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetShareVertices, true), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.shareVertices, 1);
    EXPECT_EQ(dialog->exportParameters.keepHardEdges, 1);
    EXPECT_EQ(dialog->exportParameters.keepBoneNames, 1);

    // A second dialog that is merely confirmed gives 0 for the three options, so the values above
    // came from the script and nothing was carried over.
    dialog = Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.shareVertices, 0);
    EXPECT_EQ(dialog->exportParameters.keepHardEdges, 0);
    EXPECT_EQ(dialog->exportParameters.keepBoneNames, 0);
}

// Further UV sets come with the first; OGRE's tools work on the binary mesh,
// so their options follow "Convert XML files", tangents also the UV
// coordinates and normals they are built from; each keeps its state while
// disabled, and OK takes them into the record.
TEST_F(DialogTest, VertexDataOptionsFollowWhatTheyNeedAndReachTheRecord)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        // UV coordinates start off, so the further sets cannot be chosen yet. The same press works
        // two lines below, once the first set is on.
        EXPECT_EQ(model.SetChecked(kGadgetAllUvSets, true), ActionResult::disabled);
        ASSERT_EQ(model.SetChecked(kGadgetExportUv, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetAllUvSets, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportColours, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportTangents, true), ActionResult::done);
        // Tangents need three options at once: UV coordinates, normals and the conversion. The
        // script takes each of them away in turn while the other two stay on, so a rule that
        // forgot one of them would fail here.
        ASSERT_EQ(model.SetChecked(kGadgetExportNormals, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetExportTangents)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetExportNormals, true), ActionResult::done);
        // 9 is above the maximum of 8 and is refused with an answer of its own, different from
        // that of a disabled field. The 3 typed next is what reaches the record.
        EXPECT_EQ(model.TypeNumber(kGadgetLodLevels, 9), ActionResult::outOfRange);
        ASSERT_EQ(model.TypeNumber(kGadgetLodLevels, 3), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetEdgeLists, true), ActionResult::done);
        // The value is read from the entry, so the script does not need to know how the entries
        // are numbered. Entry 2 is recorded as meshVersion 2, and the untouched first entry as 0.
        ASSERT_EQ(model.ChooseEntry(kGadgetMeshVersion, model.Find(kGadgetMeshVersion)->entries[2].value),
                  ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetConvertXml, false), ActionResult::done);
        for (LONG id : {kGadgetExportTangents, kGadgetLodLevels, kGadgetEdgeLists, kGadgetMeshVersion})
            EXPECT_FALSE(model.Find(id)->enabled) << id;
        EXPECT_TRUE(model.Find(kGadgetExportTangents)->checked);
        // The upgrader can be located even with the conversion off, since its path is remembered
        // for later dialogs whatever this one exports.
        EXPECT_TRUE(model.Find(kGadgetLocateUpgrader)->enabled);
        ASSERT_EQ(model.SetChecked(kGadgetConvertXml, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportUv, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetAllUvSets)->enabled);
        EXPECT_FALSE(model.Find(kGadgetExportTangents)->enabled);
        // What OK needs is switched on again before the dialog is confirmed. The dependent boxes
        // are not touched again, so the values recorded below are the ones they kept while
        // disabled.
        ASSERT_EQ(model.SetChecked(kGadgetExportUv, true), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    const ExportParameters& chosen = dialog->exportParameters;
    EXPECT_EQ(chosen.exportAllUvSets, 1);
    EXPECT_EQ(chosen.exportColours, 1);
    EXPECT_EQ(chosen.exportTangents, 1);
    EXPECT_EQ(chosen.lodLevels, 3);
    EXPECT_EQ(chosen.buildEdgeLists, 1);
    EXPECT_EQ(chosen.meshVersion, 2);  // 1.7

    dialog = Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.exportAllUvSets, 0);
    EXPECT_EQ(dialog->exportParameters.exportColours, 0);
    EXPECT_EQ(dialog->exportParameters.exportTangents, 0);
    EXPECT_EQ(dialog->exportParameters.lodLevels, 0);
    EXPECT_EQ(dialog->exportParameters.buildEdgeLists, 0);
    EXPECT_EQ(dialog->exportParameters.meshVersion, 0);
}

// Enabled where the document has takes and "Export skeleton" is on; while
// on, the one animation's name and frames are not used, so they are
// disabled.
TEST_F(DialogTest, ExportAllTakesFollowsTheTakesAndExportSkeleton)
{
    // Body is the first and only object here, so the scripts for this document choose position 1
    // instead of 2.
    const std::string withTakes = R"({"fps": 30, "length": 3, "takes": [{"name": "Walk", "first": 0, "last": 30}],
                                      "objects": [{"type": "polygon", "name": "Body"}]})";
    const LONG animationGadgets[] = {kGadgetAnimationName, kGadgetStartFrame, kGadgetEndFrame};
    auto dialog = Run(withTakes, [&](DialogModel& model) {
        EXPECT_TRUE(model.Find(kGadgetExportAllTakes)->enabled);
        EXPECT_FALSE(model.Find(kGadgetExportAllTakes)->checked);
        ASSERT_EQ(model.SetChecked(kGadgetExportAllTakes, true), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_FALSE(model.Find(id)->enabled) << id;
        // "Export all takes" is still on when the skeleton goes off, so the box is disabled while
        // checked. With the skeleton back on it can be turned off, and the single animation's
        // fields have to return.
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, false), ActionResult::done);
        EXPECT_FALSE(model.Find(kGadgetExportAllTakes)->enabled);
        EXPECT_TRUE(model.Find(kGadgetExportAllTakes)->checked);  // it keeps its state
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportAllTakes, false), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_TRUE(model.Find(id)->enabled) << id;
        ASSERT_EQ(model.SetChecked(kGadgetExportAllTakes, true), ActionResult::done);
        ChooseAndOk(model, 1);
    });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 1);
    EXPECT_EQ(dialog->exportParameters.exportSkeleton, 1);

    dialog = Run(withTakes, [](DialogModel& model) { ChooseAndOk(model, 1); });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 0);
    // The same press on a document without takes is refused, which shows that the box depends on
    // the document too and not just on "Export skeleton".
    dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        EXPECT_EQ(model.SetChecked(kGadgetExportAllTakes, true), ActionResult::disabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 0);
}

// The keyframe options start off and follow "Export skeleton", the
// tolerance field "Reduce keyframes" too; OK takes the tolerance only with
// the reduction on.
TEST_F(DialogTest, KeyframeOptionsFollowExportSkeletonAndReachTheRecord)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        for (LONG box : {kGadgetSourceKeys, kGadgetReduceKeys}) {
            EXPECT_TRUE(model.Find(box)->enabled) << box;
            EXPECT_FALSE(model.Find(box)->checked) << box;
        }
        EXPECT_FALSE(model.Find(kGadgetReduceTolerance)->enabled);
        // Compared with the tolerance for floats, since 0.001 has no exact binary form and may
        // have passed through another precision on its way to the field.
        EXPECT_FLOAT_EQ(model.Find(kGadgetReduceTolerance)->number, 0.001f);
        ASSERT_EQ(model.SetChecked(kGadgetReduceKeys, true), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetReduceTolerance)->enabled);
        // The tolerance is a fraction of the object's size, and 1.5 is beyond the field's range.
        // The field is enabled at this point, so the refusal comes from the number alone.
        EXPECT_EQ(model.TypeNumber(kGadgetReduceTolerance, 1.5), ActionResult::outOfRange);
        ASSERT_EQ(model.TypeNumber(kGadgetReduceTolerance, 0.02), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetSourceKeys, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, false), ActionResult::done);
        for (LONG gadget : {kGadgetSourceKeys, kGadgetReduceKeys, kGadgetReduceTolerance})
            EXPECT_FALSE(model.Find(gadget)->enabled) << gadget;
        // One click brings the tolerance field back as well, because "Reduce keyframes" kept its
        // state while disabled. The field needs both options.
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, true), ActionResult::done);
        EXPECT_TRUE(model.Find(kGadgetReduceTolerance)->enabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.sourceKeys, 1);
    EXPECT_EQ(dialog->exportParameters.reduceKeys, 1);
    EXPECT_FLOAT_EQ(dialog->exportParameters.reduceTolerance, 0.02f);

    dialog = Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.sourceKeys, 0);
    EXPECT_EQ(dialog->exportParameters.reduceKeys, 0);
    // The field showed 0.001 in this dialog too, yet 0 is recorded: with the reduction off, OK
    // leaves the tolerance unread.
    EXPECT_EQ(dialog->exportParameters.reduceTolerance, 0);
}

// "Export poses" starts off; with it, the animation's gadgets and the
// keyframe options stay enabled while "Export skeleton" is off, and OK
// takes the animation and the tolerance for the poses' animation.
TEST_F(DialogTest, ExportPosesKeepsTheAnimationGadgetsWithoutASkeleton)
{
    const LONG animationGadgets[] = {kGadgetAnimationName, kGadgetStartFrame, kGadgetEndFrame, kGadgetSourceKeys,
                                     kGadgetReduceKeys};
    auto dialog = Run(kPolygonAndNull, [&](DialogModel& model) {
        EXPECT_FALSE(model.Find(kGadgetExportPoses)->checked);
        // With poses off as well, nothing would be animated, so the gadgets go off. This sets up
        // the contrast with the next step, where poses alone bring them back.
        ASSERT_EQ(model.SetChecked(kGadgetExportSkeleton, false), ActionResult::done);
        for (LONG gadget : animationGadgets)
            EXPECT_FALSE(model.Find(gadget)->enabled) << gadget;
        ASSERT_EQ(model.SetChecked(kGadgetExportPoses, true), ActionResult::done);
        for (LONG gadget : animationGadgets)
            EXPECT_TRUE(model.Find(gadget)->enabled) << gadget;
        ASSERT_EQ(model.TypeText(kGadgetAnimationName, "Blink"), ActionResult::done);
        ASSERT_EQ(model.SetChecked(kGadgetReduceKeys, true), ActionResult::done);
        ASSERT_EQ(model.TypeNumber(kGadgetReduceTolerance, 0.02), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.exportPoses, 1);
    EXPECT_EQ(dialog->exportParameters.exportSkeleton, 0);
    // With the skeleton off and no poses, the name stays unread, as an earlier test shows. Here it
    // arrives, so OK reads the animation fields when either of the two options is on.
    EXPECT_EQ(dialog->exportParameters.animationName.Utf8(), "Blink");
    EXPECT_FLOAT_EQ(dialog->exportParameters.reduceTolerance, 0.02f);
}

TEST_F(DialogTest, OkTakesTheAnimationFieldsAndResetsAStartNotBeforeTheEnd)
{
    struct Case {
        double start, end;
        Real expectedStart, expectedEnd;
    };
    // A start before the end is taken as typed. 40 to 10 and 25 to 25 both fall back to the whole
    // document, 0 to 90: both ends are reset, not just the wrong one, and an equal pair counts as
    // wrong too.
    for (Case c : {Case{5, 20, 5, 20}, Case{40, 10, 0, 90}, Case{25, 25, 0, 90}}) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        auto dialog = Run(kPolygonAndNull, [&](DialogModel& model) {
            // The quotes have to reach the record unchanged, so any escaping for XML is left to
            // the code that writes the files.
            ASSERT_EQ(model.TypeText(kGadgetAnimationName, "walk \"fast\""), ActionResult::done);
            ASSERT_EQ(model.TypeNumber(kGadgetStartFrame, c.start), ActionResult::done);
            // Each field checks a number against its own range of 0 to 90 only, so an end before
            // the start can be typed. The pair is judged when OK is pressed.
            ASSERT_EQ(model.TypeNumber(kGadgetEndFrame, c.end), ActionResult::done);
            ChooseAndOk(model, 2);
        });
        EXPECT_EQ(dialog->exportParameters.animationName.Utf8(), "walk \"fast\"");
        EXPECT_EQ(dialog->exportParameters.startFrame, c.expectedStart);
        EXPECT_EQ(dialog->exportParameters.endFrame, c.expectedEnd);
    }
}

TEST_F(DialogTest, LastFrameComesFromTheDocumentsLengthAndRate)
{
    struct Case {
        const char* timing;
        double lastFrame;
    };
    // The last frame is length times rate without its fraction: 3 × 30 gives 90, while 0.5 × 25 is
    // 12.5 and gives 12. A length of 0 leaves one frame, numbered 0.
    for (Case c : {Case{R"("fps": 30, "length": 3)", 90}, Case{R"("fps": 25, "length": 0.5)", 12},
                   Case{R"("fps": 30, "length": 0)", 0}}) {
        SCOPED_TRACE(c.timing);
        auto dialog = Run(std::string("{") + c.timing + R"(, "objects": [{"type": "polygon", "name": "P"}]})",
                          [](DialogModel& model) {
                              // 0 is accepted even where the field's maximum is 0 as well, so a
                              // document without length can still be confirmed.
                              ASSERT_EQ(model.TypeNumber(kGadgetStartFrame, 0), ActionResult::done);
                              ChooseAndOk(model, 1);
                          });
        EXPECT_EQ(dialog->HostModel().Find(kGadgetStartFrame)->maximum, c.lastFrame);
        EXPECT_EQ(dialog->HostModel().Find(kGadgetEndFrame)->number, c.lastFrame);
        // With zero length both frames are 0, which the start-and-end rule resets to 0 and 0.
        EXPECT_EQ(dialog->exportParameters.endFrame, c.lastFrame);
        EXPECT_EQ(dialog->exportParameters.startFrame, 0);
    }
}

TEST_F(DialogTest, CancelSetsCancelledAndClosesWithZero)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        ASSERT_EQ(model.SetChecked(kGadgetExportUv, true), ActionResult::done);
        ASSERT_EQ(model.ChooseEntry(kGadgetObjectCombo, 2), ActionResult::done);
        ASSERT_EQ(model.Press(kGadgetCancel), ActionResult::done);
    });
    EXPECT_EQ(dialog->HostModel().Result(), 0);
    EXPECT_EQ(dialog->exportParameters.cancelled, 1);
    // Options changed before a cancel do show in the record, while the object does not. The record
    // is therefore no sign of a confirmed export, and cancelled has to be looked at first.
    EXPECT_EQ(dialog->exportParameters.exportUV, 1);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
    // The line "ok" belongs to the OK button alone, so a cancelled dialog prints nothing.
    EXPECT_TRUE(ui.console.empty());
}

TEST_F(DialogTest, ClosingThroughTheWindowCountsAsCancel)
{
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        ASSERT_EQ(model.SetChecked(kGadgetExportNormals, false), ActionResult::done);
        // Returning with the dialog open: the host closes it through its window.
    });
    // Closing the window has to leave the same record as the Cancel button: result 0, cancelled
    // set, no object, and the changed option visible.
    EXPECT_TRUE(dialog->HostModel().Closed());
    EXPECT_EQ(dialog->HostModel().Result(), 0);
    EXPECT_EQ(dialog->exportParameters.cancelled, 1);
    EXPECT_EQ(dialog->exportParameters.exportNormals, 0);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
}

TEST_F(DialogTest, EveryOkPrintsOneConsoleLine)
{
    Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 2); });
    Run(kPolygonAndNull, [](DialogModel& model) { ASSERT_EQ(model.Press(kGadgetCancel), ActionResult::done); });
    Run(kPolygonAndNull, [](DialogModel& model) { ChooseAndOk(model, 3); });
    // Three dialogs ran but there are two lines: the cancelled one in the middle added none.
    EXPECT_EQ(ui.console, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(DialogTest, LocatedConverterIsWrittenAtOnceAndReadByTheNextDialog)
{
    // Answers the file selector that the button opens. The answer is queued before Run, because
    // the dialog is over when Run returns.
    ui.fileAnswers.push_back(std::string("/opt/tools/xmlconv"));
    Run(kPolygonAndNull, [](DialogModel& model) {
        ASSERT_EQ(model.Press(kGadgetLocateConverter), ActionResult::done);
        // The dialog is cancelled on purpose. The location has to be in the file all the same,
        // since it is stored when it is picked and not when OK is pressed.
        ASSERT_EQ(model.Press(kGadgetCancel), ActionResult::done);
    });
    EXPECT_EQ(ui.selectorTitles, std::vector<std::string>{"Select the XML converter"});
    std::string bytes = PreferenceBytes();
    // The path has 18 characters, which with its closing zero makes the count 19, and the 4 bytes
    // of the count itself bring the file to 23. The size is asserted first because the bytes are
    // copied and cut below.
    ASSERT_EQ(bytes.size(), 23u);
    std::int32_t count = 0;
    std::memcpy(&count, bytes.data(), sizeof count);
    EXPECT_EQ(count, 19);  // in the host's own byte order
    EXPECT_EQ(bytes.substr(4), std::string("/opt/tools/xmlconv") + '\0');

    // No script is needed here: the stored location is read while the dialog opens, and a dialog
    // closed through its window still shows it.
    auto next = Run(kPolygonAndNull, nullptr);
    EXPECT_EQ(next->exportParameters.converterPath.GetString().Utf8(), "/opt/tools/xmlconv");
}

// OgreMeshUpgrader's location has a file of its own, in the converter's
// format, and leaves the converter's file alone.
TEST_F(DialogTest, LocatedUpgraderIsRememberedInAFileOfItsOwn)
{
    // The converter's file is filled beforehand, so that an upgrader location written to the wrong
    // file would be seen as a change.
    testing_support::WriteFile(home / "preferences.txt", Preference("/usr/bin/conv"));
    ui.fileAnswers.push_back(std::string("/opt/ogre/OgreMeshUpgrader"));
    Run(kPolygonAndNull, [](DialogModel& model) {
        ASSERT_EQ(model.Press(kGadgetLocateUpgrader), ActionResult::done);
        ASSERT_EQ(model.Press(kGadgetCancel), ActionResult::done);
    });
    EXPECT_EQ(ui.selectorTitles, std::vector<std::string>{"Select OgreMeshUpgrader"});
    EXPECT_EQ(testing_support::ReadFile(home / "mesh-upgrader.txt"), Preference("/opt/ogre/OgreMeshUpgrader"));
    EXPECT_EQ(PreferenceBytes(), Preference("/usr/bin/conv"));

    // With both files present, each path has to come from its own file. Mixed-up names would show
    // as swapped paths.
    auto next = Run(kPolygonAndNull, nullptr);
    EXPECT_EQ(next->exportParameters.upgraderPath.GetString().Utf8(), "/opt/ogre/OgreMeshUpgrader");
    EXPECT_EQ(next->exportParameters.converterPath.GetString().Utf8(), "/usr/bin/conv");
}

TEST_F(DialogTest, CancelledConverterSelectorChangesNothing)
{
    testing_support::WriteFile(home / "preferences.txt", Preference("/usr/bin/conv"));
    // An empty answer stands for a selector closed without a choice. The dialog stays open after
    // it, so the script can still confirm the export with the old converter.
    ui.fileAnswers.push_back(std::nullopt);
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        ASSERT_EQ(model.Press(kGadgetLocateConverter), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.converterPath.GetString().Utf8(), "/usr/bin/conv");
    EXPECT_EQ(PreferenceBytes(), Preference("/usr/bin/conv"));
}

TEST_F(DialogTest, FailedPreferenceWriteKeepsTheLocationRememberedBefore)
{
    testing_support::WriteFile(home / "preferences.txt", Preference("/usr/bin/old"));
    ui.fileAnswers.push_back(std::string("/usr/bin/new"));
    auto dialog = Run(kPolygonAndNull, [](DialogModel& model) {
        // The fault is on just around the press, so the write of the preference is the one that
        // fails and the rest of the dialog runs undisturbed.
        host::FailAlways(host::Fault::fileWrite, true);
        ASSERT_EQ(model.Press(kGadgetLocateConverter), ActionResult::done);
        host::FailAlways(host::Fault::fileWrite, false);
        ChooseAndOk(model, 2);
    });
    // This run uses the new location; the file still holds the old one.
    EXPECT_EQ(dialog->exportParameters.converterPath.GetString().Utf8(), "/usr/bin/new");
    // The old bytes are complete, so a failed write must not have emptied or cut the file before
    // giving up.
    EXPECT_EQ(PreferenceBytes(), Preference("/usr/bin/old"));
    EXPECT_FALSE(ui.messages.empty()) << "the host reports the failed write";
}

TEST_F(DialogTest, UnreadablePreferenceGivesAnEmptyLocation)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The three files break the format in different places: a count of 0 leaves no room even for
    // the closing zero, a count of 1000 is followed by just 3 bytes, and the last file ends after
    // 2 of the count's 4 bytes. The lengths are passed to std::string explicitly because the bytes
    // contain zeros, at which a plain literal would be cut.
    std::int32_t zero = 0, tooLong = 1000;
    const Case cases[] = {
        {"count 0", std::string(reinterpret_cast<const char*>(&zero), 4)},
        {"count beyond the end", std::string(reinterpret_cast<const char*>(&tooLong), 4) + "abc"},
        {"truncated count", std::string("\x05\x00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteFile(home / "preferences.txt", c.bytes);
        auto dialog = Run(kPolygonAndNull, nullptr);
        // A bad file counts as no location at all: no part of it, such as the "abc" in the second
        // case, may end up in the path.
        EXPECT_FALSE(dialog->exportParameters.converterPath.Content());
    }
}

}  // namespace
