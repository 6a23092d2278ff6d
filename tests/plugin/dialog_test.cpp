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

// Top-level objects are counted from 1, light included: Sun is 1, Body 2 and Group 3, and those
// are the numbers tests pass to the combo box. Arm is a child and has no number. Length 3 at 30
// frames per second puts the last frame at 90, which the frame tests rely on.
const char* const POLYGON_AND_NULL = R"({
  "fps": 30, "length": 3,
  "objects": [
    { "type": "light", "name": "Sun" },
    { "type": "polygon", "name": "Body" },
    { "type": "null", "name": "Group",
      "children": [ { "type": "polygon", "name": "Arm" } ] }
  ]
})";

// Each test gets a fresh folder standing as the plugin folder, so the preference file exists only
// once a test or a dialog writes it. Run builds a document and constructs the dialog, which opens
// and closes inside its constructor. The tests therefore act on the dialog through the script and
// read the model and the export record after it has closed.
class DialogTest : public ::testing::Test {
protected:
    // This has to come before Run, because the dialog looks for its preference file in the current
    // plugin folder, and the tests write or read that file under home.
    void SetUp() override { host::SetCurrentPluginFolder(home.Path()); }
    void TearDown() override
    {
        // The plugin folder is state of the host and not of the fixture; left set, it would still
        // name this test's folder when the next test begins.
        host::SetCurrentPluginFolder("");
        // A failed ASSERT leaves a script early, before it can switch its own fault off, so the
        // reset here keeps that fault out of later tests.
        host::ResetFaults();
    }

    // Runs one dialog on `json`; `script` acts on it while it is open.
    std::unique_ptr<ExporterDialog> Run(const std::string& json, std::function<void(DialogModel&)> script)
    {
        // The member keeps the document after Run returns, so a test can compare the recorded
        // object with the document's own. The next Run replaces it, so object pointers from an
        // earlier dialog should be checked before that.
        document = testing_support::SceneFromJson(json);
        // The script is copied into the function because that function stays in `ui` after this
        // call's parameter is gone.
        ui.dialogScript = [this, script](DialogModel& dialog) {
            // Counted even when `script` is null, so a test can tell a dialog that closed before
            // anyone could act from one that opened and was left alone.
            ++scriptRuns;
            if (script)
                script(dialog);
        };
        // Constructing the object is the whole run: layout, script and closing happen before the
        // pointer is returned, and callers can read Result() straight away.
        return std::unique_ptr<ExporterDialog>(new (std::nothrow) ExporterDialog(document.get()));
    }

    // Returns the file as raw bytes, since the count at its front and the zero at its end are part
    // of what the tests compare.
    std::string PreferenceBytes() const { return testing_support::ReadFile(home / "preferences.txt"); }

    TempDir home;
    ScriptedUi ui;
    host::DocumentPtr document;
    // Adds up over several Run calls in one test and starts at 0 in the next, as each test has its
    // own fixture object.
    int scriptRuns = 0;
};

// `value` is the object's position among the top-level objects, counted from 1. OK closes the
// dialog, so this belongs at the end of a script. It returns void because ASSERT needs that, and a
// failed ASSERT leaves only this helper while the calling script goes on.
void ChooseAndOk(DialogModel& dialog, LONG value)
{
    ASSERT_EQ(dialog.ChooseEntry(GADGET_OBJECT_COMBO, value), ActionResult::done);
    ASSERT_EQ(dialog.Press(GADGET_OK), ActionResult::done);
}

// Builds the preference file as the dialog writes it: a four-byte count in the machine's byte
// order, then the path and a zero byte, both counted. "/usr/bin/conv" has 13 characters, so its
// count is 14 and the file 18 bytes long.
std::string Preference(const std::string& path)
{
    // The extra one is for the terminating zero, which is stored and counted with the path.
    std::int32_t count = static_cast<std::int32_t>(path.size() + 1);
    std::string bytes(reinterpret_cast<const char*>(&count), sizeof count);
    return bytes + path + std::string(1, '\0');
}

// With no object at all the dialog sets its title and stops before adding a gadget. It reports
// noObject and leaves cancelled at 0, so a caller can tell "nothing to export" from a person's
// refusal; the result is 0 in both cases.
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

// Differs from the empty document in that objects exist, so the gadgets are built; but neither
// type is offered, the combo box stays empty and the dialog closes before the script can run.
TEST_F(DialogTest, CameraAndLightGiveTheFullLayoutWithAnEmptyComboAndCloseAtOnce)
{
    auto dialog = Run(R"({"objects": [{"type": "camera"}, {"type": "light"}]})", nullptr);
    EXPECT_EQ(scriptRuns, 0);
    const Gadget* combo = dialog->HostModel().Find(GADGET_OBJECT_COMBO);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->entries.empty());
    EXPECT_NE(dialog->HostModel().Find(GADGET_CANCEL), nullptr);
    EXPECT_EQ(dialog->exportParameters.noObject, 1);
    EXPECT_EQ(dialog->exportParameters.cancelled, 0);
    EXPECT_EQ(dialog->exportParameters.exportAll, 0);
    EXPECT_EQ(dialog->HostModel().Result(), 0);
}

// Compares the gadgets with the table position by position, so a gadget added to or moved in the
// dialog needs its row added or moved at the same place here.
TEST_F(DialogTest, LayoutHasItsGadgetsInOrderWithTheirTextsAndFlags)
{
    struct Expected {
        GadgetKind kind;
        LONG id;
        const char* text;
        LONG flags;
    };
    // The rows stand in the order of creation, each group ahead of its members. Several rows share
    // id 0, so only their position tells them apart.
    const Expected expected[] = {
        {GadgetKind::staticText, 0, "Object(s) to export", BFV_TOP},
        {GadgetKind::comboBox, GADGET_OBJECT_COMBO, "", 0},
        {GadgetKind::checkBox, GADGET_EXPORT_ALL, "Export all objects", BFH_SCALEFIT},
        {GadgetKind::separator, 0, "", BFH_FIT},
        {GadgetKind::staticText, 0, "Options", 0},
        {GadgetKind::checkBox, GADGET_EXPORT_UV, "Export UV coordinates", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_SHARE_VERTICES, "Share identical vertices", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_EXPORT_NORMALS, "Export normals", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_HARD_EDGES, "Keep hard edges", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_EXPORT_SKELETON, "Export skeleton", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_BONE_NAMES, "Keep bone names", BFH_SCALEFIT},
        {GadgetKind::group, GADGET_ANIMATION_GROUP, "", BFH_LEFT},
        {GadgetKind::staticText, GADGET_ANIMATION_LABEL, "Animation name ", BFH_LEFT},
        {GadgetKind::editText, GADGET_ANIMATION_NAME, "anim", 0},
        {GadgetKind::group, GADGET_START_GROUP, "", BFH_LEFT},
        {GadgetKind::staticText, GADGET_START_LABEL, "Start frame ", BFH_LEFT},
        {GadgetKind::editNumber, GADGET_START_FRAME, "", 0},
        {GadgetKind::group, GADGET_END_GROUP, "", BFH_LEFT},
        {GadgetKind::staticText, GADGET_END_LABEL, "End frame ", BFH_LEFT},
        {GadgetKind::editNumber, GADGET_END_FRAME, "", 0},
        {GadgetKind::checkBox, GADGET_EXPORT_ALL_TAKES, "Export all takes", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_MATERIAL_NAME, "Include material name", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_MATERIAL_SCRIPTS, "Write material scripts", BFH_SCALEFIT},
        {GadgetKind::group, GADGET_CONVERT_GROUP, "", BFH_SCALEFIT},
        {GadgetKind::checkBox, GADGET_CONVERT_XML, "Convert XML files", BFH_SCALEFIT},
        {GadgetKind::button, GADGET_LOCATE_CONVERTER, "Locate converter...", BFH_SCALEFIT},
        {GadgetKind::separator, 0, "", BFH_FIT},
        {GadgetKind::group, GADGET_BUTTON_GROUP, "", BFH_SCALEFIT},
        {GadgetKind::button, GADGET_OK, "OK", BFH_SCALEFIT},
        {GadgetKind::button, GADGET_CANCEL, "Cancel", BFH_SCALEFIT},
        {GadgetKind::staticText, 0, "Umbrix for Cinema4D - Tessaly", BFV_BOTTOM},
    };
    auto dialog = Run(POLYGON_AND_NULL, nullptr);
    const std::vector<Gadget>& gadgets = dialog->HostModel().Gadgets();
    // Has to be an ASSERT: the loop below indexes the table with the gadget's number and would run
    // past its end if the dialog had more gadgets.
    ASSERT_EQ(gadgets.size(), std::size(expected));
    for (std::size_t i = 0; i < gadgets.size(); ++i) {
        // The trace gives number and text, because an id of 0 would not show which separator or
        // label differs.
        SCOPED_TRACE("gadget " + std::to_string(i) + " " + expected[i].text);
        EXPECT_EQ(gadgets[i].kind, expected[i].kind);
        EXPECT_EQ(gadgets[i].id, expected[i].id);
        EXPECT_EQ(gadgets[i].text, expected[i].text);
        EXPECT_EQ(gadgets[i].flags, expected[i].flags);
    }
    // The members of the two-column groups sit in their group.
    const Gadget* ok = dialog->HostModel().Find(GADGET_OK);
    // `parent` is an index into the gadget list. A negative one would become a huge number in the
    // cast below, so the test stops here first.
    ASSERT_GE(ok->parent, 0);
    EXPECT_EQ(gadgets[static_cast<std::size_t>(ok->parent)].id, GADGET_BUTTON_GROUP);
    EXPECT_EQ(gadgets[static_cast<std::size_t>(ok->parent)].columns, 2);
    EXPECT_EQ(dialog->HostModel().Find(GADGET_ANIMATION_NAME)->width, 150);
    EXPECT_EQ(dialog->HostModel().Find(GADGET_START_FRAME)->width, 50);
}

// No script acts, so the values read after closing are the ones the dialog started with.
TEST_F(DialogTest, InitialValues)
{
    auto dialog = Run(POLYGON_AND_NULL, nullptr);
    const DialogModel& model = dialog->HostModel();
    struct Check {
        LONG id;
        bool checked;
    };
    for (Check check : {Check{GADGET_EXPORT_ALL, false}, Check{GADGET_EXPORT_UV, false},
                        Check{GADGET_SHARE_VERTICES, false}, Check{GADGET_EXPORT_NORMALS, true},
                        Check{GADGET_HARD_EDGES, false}, Check{GADGET_EXPORT_SKELETON, true},
                        Check{GADGET_BONE_NAMES, false}, Check{GADGET_EXPORT_ALL_TAKES, false},
                        Check{GADGET_MATERIAL_NAME, false}, Check{GADGET_MATERIAL_SCRIPTS, true},
                        Check{GADGET_CONVERT_XML, true}})
        EXPECT_EQ(model.Find(check.id)->checked, check.checked) << check.id;
    // Checked yet disabled: the box depends on "Include material name", which starts off, and
    // being disabled does not clear it.
    EXPECT_FALSE(model.Find(GADGET_MATERIAL_SCRIPTS)->enabled);
    EXPECT_FALSE(model.Find(GADGET_EXPORT_ALL_TAKES)->enabled);  // the document has no takes
    // OK needs a chosen entry or "Export all objects", and a new dialog has neither.
    EXPECT_FALSE(model.Find(GADGET_OK)->enabled);
    EXPECT_TRUE(model.Find(GADGET_CANCEL)->enabled);
    EXPECT_TRUE(model.Find(GADGET_OBJECT_COMBO)->enabled);
    // Zero means that nothing is chosen; it cannot clash with an entry, since positions begin at
    // 1.
    EXPECT_EQ(model.Find(GADGET_OBJECT_COMBO)->comboValue, 0);
    const Gadget* start = model.Find(GADGET_START_FRAME);
    const Gadget* end = model.Find(GADGET_END_FRAME);
    EXPECT_EQ(start->number, 0);
    // 3 times 30 gives 90, the limit of both frame fields and the starting value of the end frame.
    EXPECT_EQ(start->maximum, 90);
    EXPECT_EQ(end->number, 90);
    EXPECT_EQ(end->minimum, 0);
    EXPECT_EQ(end->maximum, 90);
    EXPECT_EQ(end->step, 1);
    EXPECT_EQ(end->format, FORMAT_LONG);
}

// An entry's value is the object's place among all top-level objects and not its row in the list:
// the light takes place 1, so the first row has value 2. Numbering only the offered objects would
// make the dialog pick the wrong one.
TEST_F(DialogTest, ListsTopLevelPolygonAndNullObjectsByPosition)
{
    // Can be filled in only after Run, which creates the document the pointer leads into.
    BaseObject* chosen = nullptr;
    auto dialog = Run(POLYGON_AND_NULL, [&](DialogModel& model) {
        const Gadget* combo = model.Find(GADGET_OBJECT_COMBO);
        ASSERT_EQ(combo->entries.size(), 2u);  // the child "Arm" is not offered
        EXPECT_EQ(combo->entries[0].value, 2);
        EXPECT_EQ(combo->entries[0].label, "Body");
        EXPECT_EQ(combo->entries[1].value, 3);
        EXPECT_EQ(combo->entries[1].label, "Group");
        ChooseAndOk(model, 3);
    });
    // Two steps from the first object lead to the third one, Group, matching the chosen value 3.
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

// Goes through the ways of enabling OK: by "Export all objects", by a chosen entry, and by both in
// turn. The choice outlives the time in which the combo box is disabled.
TEST_F(DialogTest, ExportAllDisablesTheComboAndEnablesOk)
{
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL, true), ActionResult::done);
        EXPECT_FALSE(model.Find(GADGET_OBJECT_COMBO)->enabled);
        EXPECT_TRUE(model.Find(GADGET_OK)->enabled);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL, false), ActionResult::done);
        EXPECT_TRUE(model.Find(GADGET_OBJECT_COMBO)->enabled);
        EXPECT_FALSE(model.Find(GADGET_OK)->enabled);
        // A disabled button refuses the press and leaves the dialog open, so the script can go on.
        EXPECT_EQ(model.Press(GADGET_OK), ActionResult::disabled);
        // An entry chosen before still counts after "Export all objects" goes off again.
        ASSERT_EQ(model.ChooseEntry(GADGET_OBJECT_COMBO, 2), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL, false), ActionResult::done);
        EXPECT_TRUE(model.Find(GADGET_OK)->enabled);
        // Entry 2 is still chosen when OK is pressed with export-all on, so the null object
        // checked below shows that export-all takes precedence over the choice.
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL, true), ActionResult::done);
        ASSERT_EQ(model.Press(GADGET_OK), ActionResult::done);
    });
    EXPECT_EQ(dialog->exportParameters.exportAll, 1);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
    EXPECT_EQ(dialog->HostModel().Result(), 1);
}

// The fields are filled or hold their defaults before they are disabled, so an empty name and zero
// frames in the record show that OK did not read them.
TEST_F(DialogTest, SkeletonOffDisablesTheAnimationFieldsAndOkLeavesThemUnread)
{
    const LONG animationGadgets[] = {GADGET_ANIMATION_LABEL, GADGET_ANIMATION_NAME, GADGET_START_LABEL,
                                     GADGET_START_FRAME,     GADGET_END_LABEL,      GADGET_END_FRAME};
    auto dialog = Run(POLYGON_AND_NULL, [&](DialogModel& model) {
        // Typed while the field is still enabled; if OK read the disabled field, "walk" would turn
        // up in the record.
        ASSERT_EQ(model.TypeText(GADGET_ANIMATION_NAME, "walk"), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_SKELETON, false), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_FALSE(model.Find(id)->enabled) << id;
        EXPECT_EQ(model.TypeNumber(GADGET_START_FRAME, 5), ActionResult::disabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.exportSkeleton, 0);
    EXPECT_FALSE(dialog->exportParameters.animationName.Content());
    EXPECT_EQ(dialog->exportParameters.startFrame, 0);
    // The end field itself shows 90 in this document, so a 0 here can only mean that the field was
    // not read.
    EXPECT_EQ(dialog->exportParameters.endFrame, 0);
}

// The script box can be changed only while material names are included, and it keeps its state
// while disabled. The record takes that state as it stands, whether the box is enabled or not.
TEST_F(DialogTest, WriteMaterialScriptsFollowsIncludeMaterialName)
{
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        EXPECT_EQ(model.SetChecked(GADGET_MATERIAL_SCRIPTS, false), ActionResult::disabled);
        ASSERT_EQ(model.SetChecked(GADGET_MATERIAL_NAME, true), ActionResult::done);
        EXPECT_TRUE(model.Find(GADGET_MATERIAL_SCRIPTS)->enabled);
        ASSERT_EQ(model.SetChecked(GADGET_MATERIAL_SCRIPTS, false), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_MATERIAL_NAME, false), ActionResult::done);
        EXPECT_FALSE(model.Find(GADGET_MATERIAL_SCRIPTS)->enabled);
        EXPECT_FALSE(model.Find(GADGET_MATERIAL_SCRIPTS)->checked);  // it keeps its state
        // Switched on again so that OK finds the box enabled and still unchecked, which gives the
        // 0 below.
        ASSERT_EQ(model.SetChecked(GADGET_MATERIAL_NAME, true), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.includeMaterialName, 1);
    EXPECT_EQ(dialog->exportParameters.writeMaterialScripts, 0);

    // A new dialog starts from the default again. OK records 1 here although material names are
    // off and the box is disabled, so whoever reads the record has to test both values.
    dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.writeMaterialScripts, 1);
}

// "Keep hard edges" shapes only normals and "Keep bone names" only the
// skeleton file: each is enabled while its option is on, keeps its state
// while disabled, and OK takes all three vertex options into the record.
TEST_F(DialogTest, VertexAndBoneNameOptionsFollowTheirOptionsAndReachTheRecord)
{
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        EXPECT_TRUE(model.Find(GADGET_SHARE_VERTICES)->enabled);
        EXPECT_TRUE(model.Find(GADGET_HARD_EDGES)->enabled);
        EXPECT_TRUE(model.Find(GADGET_BONE_NAMES)->enabled);
        ASSERT_EQ(model.SetChecked(GADGET_HARD_EDGES, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_BONE_NAMES, true), ActionResult::done);
        // Switching off the option that a box depends on disables the box after it was checked,
        // which is what the checks on its kept state need.
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_NORMALS, false), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_SKELETON, false), ActionResult::done);
        EXPECT_FALSE(model.Find(GADGET_HARD_EDGES)->enabled);
        EXPECT_FALSE(model.Find(GADGET_BONE_NAMES)->enabled);
        EXPECT_TRUE(model.Find(GADGET_HARD_EDGES)->checked);
        // The refused change must leave the box checked; keepBoneNames being 1 after OK confirms
        // it.
        EXPECT_EQ(model.SetChecked(GADGET_BONE_NAMES, false), ActionResult::disabled);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_NORMALS, true), ActionResult::done);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_SKELETON, true), ActionResult::done);
        EXPECT_TRUE(model.Find(GADGET_HARD_EDGES)->enabled);
        EXPECT_TRUE(model.Find(GADGET_BONE_NAMES)->enabled);
        ASSERT_EQ(model.SetChecked(GADGET_SHARE_VERTICES, true), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.shareVertices, 1);
    EXPECT_EQ(dialog->exportParameters.keepHardEdges, 1);
    EXPECT_EQ(dialog->exportParameters.keepBoneNames, 1);

    // Nothing chosen in the first dialog carries over: a second one begins with its defaults and
    // records three zeros.
    dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) { ChooseAndOk(model, 2); });
    EXPECT_EQ(dialog->exportParameters.shareVertices, 0);
    EXPECT_EQ(dialog->exportParameters.keepHardEdges, 0);
    EXPECT_EQ(dialog->exportParameters.keepBoneNames, 0);
}

// Enabled where the document has takes and "Export skeleton" is on; while
// on, the one animation's name and frames are not used, so they are
// disabled.
TEST_F(DialogTest, ExportAllTakesFollowsTheTakesAndExportSkeleton)
{
    // Body is the only object here, so its entry has value 1 and not 2 as in the other scene.
    const std::string withTakes = R"({"fps": 30, "length": 3, "takes": [{"name": "Walk", "first": 0, "last": 30}],
                                      "objects": [{"type": "polygon", "name": "Body"}]})";
    const LONG animationGadgets[] = {GADGET_ANIMATION_NAME, GADGET_START_FRAME, GADGET_END_FRAME};
    auto dialog = Run(withTakes, [&](DialogModel& model) {
        EXPECT_TRUE(model.Find(GADGET_EXPORT_ALL_TAKES)->enabled);
        EXPECT_FALSE(model.Find(GADGET_EXPORT_ALL_TAKES)->checked);
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL_TAKES, true), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_FALSE(model.Find(id)->enabled) << id;
        // The takes box is on at this point, so this shows that it is disabled by the skeleton
        // option without being cleared.
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_SKELETON, false), ActionResult::done);
        EXPECT_FALSE(model.Find(GADGET_EXPORT_ALL_TAKES)->enabled);
        EXPECT_TRUE(model.Find(GADGET_EXPORT_ALL_TAKES)->checked);  // it keeps its state
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_SKELETON, true), ActionResult::done);
        // The name and frame fields need the skeleton option on and the takes box off. Both hold
        // only from this step, so they are checked after it.
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL_TAKES, false), ActionResult::done);
        for (LONG id : animationGadgets)
            EXPECT_TRUE(model.Find(id)->enabled) << id;
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_ALL_TAKES, true), ActionResult::done);
        ChooseAndOk(model, 1);
    });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 1);
    EXPECT_EQ(dialog->exportParameters.exportSkeleton, 1);

    dialog = Run(withTakes, [](DialogModel& model) { ChooseAndOk(model, 1); });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 0);
    // Without takes the box cannot be switched on even though "Export skeleton" is on, and OK
    // records 0.
    dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        EXPECT_EQ(model.SetChecked(GADGET_EXPORT_ALL_TAKES, true), ActionResult::disabled);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.exportAllTakes, 0);
}

// OK keeps the frames only when the start lies strictly before the end: 5 to 20 stays, while 40 to
// 10 and 25 to 25 both become 0 to 90, the document's whole range. The name is taken with its
// quotes unchanged.
TEST_F(DialogTest, OkTakesTheAnimationFieldsAndResetsAStartNotBeforeTheEnd)
{
    struct Case {
        double start, end;
        Real expectedStart, expectedEnd;
    };
    for (Case c : {Case{5, 20, 5, 20}, Case{40, 10, 0, 90}, Case{25, 25, 0, 90}}) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        auto dialog = Run(POLYGON_AND_NULL, [&](DialogModel& model) {
            ASSERT_EQ(model.TypeText(GADGET_ANIMATION_NAME, "walk \"fast\""), ActionResult::done);
            ASSERT_EQ(model.TypeNumber(GADGET_START_FRAME, c.start), ActionResult::done);
            ASSERT_EQ(model.TypeNumber(GADGET_END_FRAME, c.end), ActionResult::done);
            ChooseAndOk(model, 2);
        });
        EXPECT_EQ(dialog->exportParameters.animationName.Utf8(), "walk \"fast\"");
        EXPECT_EQ(dialog->exportParameters.startFrame, c.expectedStart);
        EXPECT_EQ(dialog->exportParameters.endFrame, c.expectedEnd);
    }
}

// The last frame is length times rate without its fraction: 3 times 30 gives 90, 0.5 times 25 is
// 12.5 and gives 12, and a zero length gives 0.
TEST_F(DialogTest, LastFrameComesFromTheDocumentsLengthAndRate)
{
    struct Case {
        const char* timing;
        double lastFrame;
    };
    for (Case c : {Case{R"("fps": 30, "length": 3)", 90}, Case{R"("fps": 25, "length": 0.5)", 12},
                   Case{R"("fps": 30, "length": 0)", 0}}) {
        SCOPED_TRACE(c.timing);
        // Joins the timing into a scene with one polygon object, whose entry therefore has value
        // 1.
        auto dialog = Run(std::string("{") + c.timing + R"(, "objects": [{"type": "polygon", "name": "P"}]})",
                          [](DialogModel& model) {
                              ASSERT_EQ(model.TypeNumber(GADGET_START_FRAME, 0), ActionResult::done);
                              ChooseAndOk(model, 1);
                          });
        EXPECT_EQ(dialog->HostModel().Find(GADGET_START_FRAME)->maximum, c.lastFrame);
        EXPECT_EQ(dialog->HostModel().Find(GADGET_END_FRAME)->number, c.lastFrame);
        // With zero length both frames are 0, which the start-and-end rule resets to 0 and 0.
        EXPECT_EQ(dialog->exportParameters.endFrame, c.lastFrame);
        EXPECT_EQ(dialog->exportParameters.startFrame, 0);
    }
}

// The UV box reaches the record even on Cancel, while the chosen object does not. A caller
// therefore has to look at cancelled before using anything else in the record.
TEST_F(DialogTest, CancelSetsCancelledAndClosesWithZero)
{
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_UV, true), ActionResult::done);
        ASSERT_EQ(model.ChooseEntry(GADGET_OBJECT_COMBO, 2), ActionResult::done);
        ASSERT_EQ(model.Press(GADGET_CANCEL), ActionResult::done);
    });
    EXPECT_EQ(dialog->HostModel().Result(), 0);
    EXPECT_EQ(dialog->exportParameters.cancelled, 1);
    EXPECT_EQ(dialog->exportParameters.exportUV, 1);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
    EXPECT_TRUE(ui.console.empty());
}

// The window's own close must leave the same result and cancelled mark as the Cancel button;
// otherwise the caller would take a closed dialog for one confirmed with OK.
TEST_F(DialogTest, ClosingThroughTheWindowCountsAsCancel)
{
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        ASSERT_EQ(model.SetChecked(GADGET_EXPORT_NORMALS, false), ActionResult::done);
        // Returning with the dialog open: the host closes it through its window.
    });
    EXPECT_TRUE(dialog->HostModel().Closed());
    EXPECT_EQ(dialog->HostModel().Result(), 0);
    EXPECT_EQ(dialog->exportParameters.cancelled, 1);
    EXPECT_EQ(dialog->exportParameters.exportNormals, 0);
    EXPECT_EQ(dialog->exportParameters.object, nullptr);
}

// The console collects lines over all three dialogs, so two lines after OK, Cancel and OK show
// that Cancel prints nothing.
TEST_F(DialogTest, EveryOkPrintsOneConsoleLine)
{
    Run(POLYGON_AND_NULL, [](DialogModel& model) { ChooseAndOk(model, 2); });
    Run(POLYGON_AND_NULL, [](DialogModel& model) { ASSERT_EQ(model.Press(GADGET_CANCEL), ActionResult::done); });
    Run(POLYGON_AND_NULL, [](DialogModel& model) { ChooseAndOk(model, 3); });
    // The extra parentheses keep the macro from reading the comma inside the braces as one between
    // its arguments.
    EXPECT_EQ(ui.console, (std::vector<std::string>{"ok", "ok"}));
}

// The first dialog ends with Cancel on purpose: the location is saved when the selector returns
// and does not wait for OK.
TEST_F(DialogTest, LocatedConverterIsWrittenAtOnceAndReadByTheNextDialog)
{
    // The answer must be waiting before Run, because the selector opens while the dialog is being
    // constructed.
    ui.fileAnswers.push_back(std::string("/opt/tools/xmlconv"));
    Run(POLYGON_AND_NULL, [](DialogModel& model) {
        ASSERT_EQ(model.Press(GADGET_LOCATE_CONVERTER), ActionResult::done);
        ASSERT_EQ(model.Press(GADGET_CANCEL), ActionResult::done);
    });
    EXPECT_EQ(ui.selectorTitles, std::vector<std::string>{"Select the XML converter"});
    std::string bytes = PreferenceBytes();
    // Four bytes of count, 18 characters of path and one zero make 23.
    ASSERT_EQ(bytes.size(), 23u);
    std::int32_t count = 0;
    // Copied and not read through a cast pointer, as the string's bytes need not be aligned for an
    // integer.
    std::memcpy(&count, bytes.data(), sizeof count);
    EXPECT_EQ(count, 19);  // in the host's own byte order
    EXPECT_EQ(bytes.substr(4), std::string("/opt/tools/xmlconv") + '\0');

    auto next = Run(POLYGON_AND_NULL, nullptr);
    EXPECT_EQ(next->exportParameters.converterPath.GetString().Utf8(), "/opt/tools/xmlconv");
}

// An answer of nullopt stands for a selector closed without a choice. Both the location in the
// record and the file must then stay as they were.
TEST_F(DialogTest, CancelledConverterSelectorChangesNothing)
{
    testing_support::WriteFile(home / "preferences.txt", Preference("/usr/bin/conv"));
    ui.fileAnswers.push_back(std::nullopt);
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        ASSERT_EQ(model.Press(GADGET_LOCATE_CONVERTER), ActionResult::done);
        ChooseAndOk(model, 2);
    });
    EXPECT_EQ(dialog->exportParameters.converterPath.GetString().Utf8(), "/usr/bin/conv");
    EXPECT_EQ(PreferenceBytes(), Preference("/usr/bin/conv"));
}

// The chosen location and the remembered one part ways here: the record takes the new path, while
// the old file has to survive whole, so a failed write must not leave it cut short or empty.
TEST_F(DialogTest, FailedPreferenceWriteKeepsTheLocationRememberedBefore)
{
    testing_support::WriteFile(home / "preferences.txt", Preference("/usr/bin/old"));
    ui.fileAnswers.push_back(std::string("/usr/bin/new"));
    auto dialog = Run(POLYGON_AND_NULL, [](DialogModel& model) {
        // The fault is on only around this press, so the failure can come only from saving the
        // location.
        host::FailAlways(host::Fault::fileWrite, true);
        ASSERT_EQ(model.Press(GADGET_LOCATE_CONVERTER), ActionResult::done);
        host::FailAlways(host::Fault::fileWrite, false);
        ChooseAndOk(model, 2);
    });
    // This run uses the new location; the file still holds the old one.
    EXPECT_EQ(dialog->exportParameters.converterPath.GetString().Utf8(), "/usr/bin/new");
    EXPECT_EQ(PreferenceBytes(), Preference("/usr/bin/old"));
    EXPECT_FALSE(ui.messages.empty()) << "the host reports the failed write";
}

// A preference file whose count does not fit its bytes is treated as if no converter were
// remembered, and the dialog still opens.
TEST_F(DialogTest, UnreadablePreferenceGivesAnEmptyLocation)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::int32_t zero = 0, tooLong = 1000;
    // The cases are a count of 0, a count of 1000 with three bytes behind it, and two bytes where
    // four are needed for the count. The lengths are given explicitly because a plain C string
    // would end at the first zero byte.
    const Case cases[] = {
        {"count 0", std::string(reinterpret_cast<const char*>(&zero), 4)},
        {"count beyond the end", std::string(reinterpret_cast<const char*>(&tooLong), 4) + "abc"},
        {"truncated count", std::string("\x05\x00", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, before the dialog that reads it is constructed.
        testing_support::WriteFile(home / "preferences.txt", c.bytes);
        auto dialog = Run(POLYGON_AND_NULL, nullptr);
        EXPECT_FALSE(dialog->exportParameters.converterPath.Content());
    }
}

}  // namespace
