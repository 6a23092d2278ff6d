// The export command run in-process with a scripted person and host
// failure injection: target selection, failed and skipped files, and the
// file names made from object names.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "dialog.h"
#include "dialog_model.h"
#include "exporter.h"
#include "fault_injection.h"
#include "files/file_names.h"
#include "ogre_support.h"
#include "plugin_host.h"
#include "materials/script_definitions.h"
#include "test_support.h"

namespace {

using host::ActionResult;
using host::DialogModel;
using testing_support::ScriptedUi;
using testing_support::TempDir;

// Writes NAME for NAME.xml, as OgreXMLConverter does.
const char* const kConverter = UMBRIX_FAKE_CONVERTER;

// Two polygon objects without bones and one with a bone.
const char* const kScene = R"({
  "fps": 30, "length": 1,
  "objects": [
    { "type": "polygon", "name": "First",
      "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] },
    { "type": "polygon", "name": "Second",
      "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] },
    { "type": "polygon", "name": "Rigged",
      "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
      "tags": [ { "type": "vertexmap", "name": "W", "values": [1,1,1] } ],
      "children": [ { "type": "bone", "name": "B",
                      "tags": [ { "type": "restriction", "names": ["W"] } ] } ] }
  ]
})";
// Entry numbers of the object combo for the objects of kScene, counted from 1 in scene order; Run
// takes 0 to mean that the combo is left alone.
constexpr LONG kFirst = 1;
constexpr LONG kRigged = 3;

// Records the programs the host launched.
class LaunchRecorder : public host::EventListener {
public:
    LaunchRecorder() : previous_(host::SetEventListener(this)) {}
    ~LaunchRecorder() override { host::SetEventListener(previous_); }
    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    // Keeps just the argument, which the tests compare with the path of the XML file to be
    // converted; the vector's order is therefore the launch order.
    void OnLaunch(const std::string&, const std::string& argument, bool) override { arguments.push_back(argument); }
    void OnResult(LONG) override {}
    std::vector<std::string> arguments;

private:
    // Declared after `arguments` on purpose to note: members are built in this order, so the
    // vector already exists when the initialiser of this one registers the listener with the host.
    host::EventListener* previous_;
};

// Each test queues the target path in `ui.fileAnswers`, then calls Run, which plays the dialog and
// returns the command's result. Messages, selector titles and launches gather in `ui` and
// `launches` over all runs of a test, so a test that loops has to clear what it compares.
class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must precede Run: the command works against the host's current plugin folder, and a
        // temporary one keeps what a test leaves there away from the other tests.
        host::SetCurrentPluginFolder(home.Path());
        document = testing_support::SceneFromJson(kScene);
    }
    void TearDown() override
    {
        // Faults are host state and outlive the fixture object. One set with FailAlways, or a
        // FailNth whose count was not reached, would otherwise strike in the next test.
        host::ResetFaults();
        host::SetCurrentPluginFolder("");
    }

    // Runs the command; the dialog locates the converter, sets the check
    // boxes, runs `beforeOk` and presses OK.
    Bool Run(LONG entry, bool exportAll, bool convert, std::function<void()> beforeOk = nullptr)
    {
        // Goes to the front because the dialog asks for the converter before the command asks for
        // the target. A queue of {out / "model"} becomes {converter, out / "model"}, so tests fill
        // in the target alone.
        ui.fileAnswers.push_front(std::string(kConverter));
        // The arguments are captured by copy because the script stays stored in `ui` after Run
        // returns. `materialNames` and `materialScripts` are reached through `this` and read when
        // the dialog runs. A failed ASSERT leaves this lambda alone, so OK is then not pressed but
        // Run still returns a result.
        ui.dialogScript = [=](DialogModel& dialog) {
            ASSERT_EQ(dialog.Press(kGadgetLocateConverter), ActionResult::done);
            if (entry != 0) {
                ASSERT_EQ(dialog.ChooseEntry(kGadgetObjectCombo, entry), ActionResult::done);
            }
            ASSERT_EQ(dialog.SetChecked(kGadgetExportAll, exportAll), ActionResult::done);
            ASSERT_EQ(dialog.SetChecked(kGadgetConvertXml, convert), ActionResult::done);
            ASSERT_EQ(dialog.SetChecked(kGadgetMaterialName, materialNames), ActionResult::done);
            // The script box is touched just when material names are on; with names off it keeps
            // whatever state the dialog gave it, whatever `materialScripts` says.
            if (materialNames) {
                ASSERT_EQ(dialog.SetChecked(kGadgetMaterialScripts, materialScripts), ActionResult::done);
            }
            // Runs after every other dialog step and directly before OK, so a fault set here
            // counts from the press of OK. File opens and allocations made while the dialog was
            // built and filled in do not shift the count.
            if (beforeOk)
                beforeOk();
            ASSERT_EQ(dialog.Press(kGadgetOk), ActionResult::done);
        };
        return command.Execute(document.get());
    }

    // Matches a whole message exactly; CountPrefix serves where the end of the text is not fixed
    // by the test.
    bool Shown(const std::string& message) const
    {
        return std::find(ui.messages.begin(), ui.messages.end(), message) != ui.messages.end();
    }
    std::size_t CountPrefix(const std::string& prefix) const
    {
        // Searching backwards from position 0 can match at position 0 alone, so this is a
        // starts-with test and not a search through the whole message.
        return std::count_if(ui.messages.begin(), ui.messages.end(),
                             [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
    }

    // Members are destroyed in reverse order: the command and the document go first, then the
    // listener is unhooked, and the temporary folders go last, after everything that may still
    // refer to files in them.
    TempDir home;
    TempDir out;
    ScriptedUi ui;
    LaunchRecorder launches;
    host::DocumentPtr document;
    Umbrix command;
    // The dialog's "Include material name" and "Write material scripts".
    bool materialNames = false;
    // On by default but without effect until `materialNames` is on as well, so a test turns on
    // scripts by setting that one flag.
    bool materialScripts = true;
};

// Backing out of the file selector is no error: the result is 1, as for a finished export, and
// neither a message nor a launch follows.
TEST_F(ExportCommandTest, CancelledTargetSelectorEndsQuietlyWithOne)
{
    for (bool exportAll : {false, true}) {
        SCOPED_TRACE(exportAll ? "export all" : "single object");
        ui.messages.clear();
        // The empty optional stands for the cancelled selector. Run puts the converter's path
        // before it, so the cancel reaches the target selector and not the converter's.
        ui.fileAnswers.assign({std::nullopt});
        EXPECT_EQ(Run(kFirst, exportAll, true), 1);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(launches.arguments.empty());
    }
    // The titles are not cleared between the two passes, so four are expected: the converter's and
    // the target's for each mode. They also show that single-object mode asks for a file and
    // export-all for a directory.
    EXPECT_EQ(ui.selectorTitles, (std::vector<std::string>{"Select the XML converter", "Save as...",
                                                           "Select the XML converter", "Select a directory..."}));
}

TEST_F(ExportCommandTest, DialogThatCannotBeCreatedEndsTheRunWithZero)
{
    // Set before Execute, unlike in the tests that go through Run, because the first allocation
    // has to fail before there is a dialog to script. Result 0 sets this apart from a cancelled
    // run, which gives 1.
    host::FailNth(host::Fault::allocation, 1);
    EXPECT_EQ(command.Execute(document.get()), 0);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.selectorTitles.empty());
    EXPECT_TRUE(ui.console.empty());
}

TEST_F(ExportCommandTest, TargetNameThatCannotBeCreatedEndsTheModeQuietly)
{
    struct Case {
        bool exportAll;
        std::uint64_t failingAllocation;  // counted from the press of OK
        // Includes the converter's selector, which the dialog opens before OK. A value of 1 thus
        // means the target selector was not reached, and 2 that it was shown and the run ended
        // after it.
        std::size_t selectorsShown;
    };
    // The first allocation after OK comes before the target selector in both modes; export-all
    // makes a second one after the directory is chosen. Failing either ends the run with 1 and no
    // file.
    for (Case c : {Case{false, 1, 1}, Case{true, 1, 1}, Case{true, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.exportAll) + " " + std::to_string(c.failingAllocation));
        ui.messages.clear();
        ui.selectorTitles.clear();
        // Replaces the whole queue, since a pass that ends before the target selector leaves its
        // answer unread and the next pass would otherwise pick it up.
        ui.fileAnswers.assign({out.Path()});
        EXPECT_EQ(Run(kFirst, c.exportAll, false, [&] { host::FailNth(host::Fault::allocation, c.failingAllocation); }),
                  1);
        EXPECT_EQ(ui.selectorTitles.size(), c.selectorsShown);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(testing_support::FileExists(out / "First.mesh.xml"));
    }
}

// With every open failing, the run still ends with 1. The converter must not be launched on a mesh
// that is not there, and the success message must stay away, while the host's own message is
// expected.
TEST_F(ExportCommandTest, MeshThatCannotBeWrittenIsNeitherReportedNorConverted)
{
    ui.fileAnswers.push_back(out / "model");
    EXPECT_EQ(Run(kFirst, false, true, [] { host::FailAlways(host::Fault::fileOpen, true); }), 1);
    EXPECT_FALSE(Shown("Object exported successfully."));
    EXPECT_FALSE(ui.messages.empty()) << "the host reports the failed file";
    EXPECT_TRUE(launches.arguments.empty());
    EXPECT_FALSE(testing_support::FileExists(out / "model.mesh.xml"));
}

TEST_F(ExportCommandTest, SkeletonThatCannotBeWrittenIsNeitherReportedNorConverted)
{
    ui.fileAnswers.push_back(out / "model");
    // The second file opened after OK is the skeleton file.
    EXPECT_EQ(Run(kRigged, false, true, [] { host::FailNth(host::Fault::fileOpen, 2); }), 1);
    // The mesh is judged by itself: it was written before the skeleton's open failed, so it keeps
    // its message and its launch. The one recorded launch shows that the skeleton was not handed
    // to the converter.
    EXPECT_TRUE(Shown("Object exported successfully."));
    EXPECT_FALSE(Shown("Skeleton exported successfully."));
    EXPECT_EQ(launches.arguments, std::vector<std::string>{out / "model.mesh.xml"});
}

TEST_F(ExportCommandTest, ObjectWithoutBonesGetsNoSkeletonStep)
{
    for (bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "not converted");
        ui.messages.clear();
        launches.arguments.clear();
        ui.fileAnswers.assign({out / "model"});
        EXPECT_EQ(Run(kFirst, false, convert), 1);
        // Comparing the whole list, not just looking for one message, also rules out any word
        // about a skeleton for an object that has none.
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Object exported successfully."});
        EXPECT_EQ(launches.arguments.size(), convert ? 1u : 0u);
        EXPECT_FALSE(testing_support::FileExists(out / "model.skeleton.xml"));
    }
}

// The first open after OK is the mesh of First, so that object drops out and the run goes on: 2 of
// 3 objects are counted. Three launches follow because Rigged brings a skeleton besides its mesh.
TEST_F(ExportCommandTest, ExportAllCountsOnlyObjectsWhoseFilesWereWritten)
{
    ui.fileAnswers.push_back(out.Path());
    EXPECT_EQ(Run(0, true, true, [] { host::FailNth(host::Fault::fileOpen, 1); }), 1);
    // Guards the call of back() below, which is undefined on an empty container. Just the last
    // message is compared because others may come before the summary.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "2 objects successfully exported.");
    EXPECT_EQ(launches.arguments, (std::vector<std::string>{out / "Second.mesh.xml", out / "Rigged.mesh.xml",
                                                            out / "Rigged.skeleton.xml"}));
    EXPECT_FALSE(testing_support::FileExists(out / "First.mesh.xml"));
}

// The entry chosen in the dialog stands for a position among the top-level
// objects; when the object there is gone or of another type by the time OK
// is pressed, the run asks for the file first, then refuses with result 0
// and writes nothing.
TEST_F(ExportCommandTest, ChosenObjectThatCannotBeExportedEndsWithZeroAfterTheFileSelector)
{
    struct Case {
        const char* path;
        bool replaceWithLight;
        const char* message;
    };
    const Case cases[] = {
        {"another type", true, "Convert \"Lamp\" to object before exporting it."},
        {"no object", false, "There is no object to export."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        document = testing_support::SceneFromJson(kScene);
        ui.messages.clear();
        ui.selectorTitles.clear();
        ui.fileAnswers.assign({out / "model"});
        launches.arguments.clear();
        // Captures by reference, which holds because Run calls it before returning, while `c` is
        // still alive. The script left in `ui` afterwards is replaced by the next Run before any
        // dialog plays it.
        auto replaceRigged = [&] {
            // Rigged is the third top-level object, hence two steps from the first. It is unlinked
            // before being freed, so the document's list is not left pointing at freed memory.
            BaseObject* rigged = document->GetFirstObject()->GetNext()->GetNext();
            rigged->Remove();
            BaseObject::Free(rigged);
            if (c.replaceWithLight) {
                BaseObject* lamp = BaseObject::Alloc(Olight);
                ASSERT_NE(lamp, nullptr);
                lamp->SetName(String("Lamp"));
                document->InsertObject(lamp);
            }
        };
        // The combo was set to entry 3 while Rigged still existed. The expected message names Lamp
        // or no object at all, so the position is looked up again after OK and no pointer from the
        // dialog's time is used.
        EXPECT_EQ(Run(kRigged, false, true, replaceRigged), 0);
        EXPECT_EQ(ui.selectorTitles, (std::vector<std::string>{"Select the XML converter", "Save as..."}));
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(launches.arguments.empty());
        EXPECT_FALSE(testing_support::FileExists(out / "model.mesh.xml"));
        EXPECT_FALSE(testing_support::FileExists(out / "model.skeleton.xml"));
    }
}

// Builds the JSON of a one-triangle object with a vertex map "W", the map a kRiggedBone child is
// restricted to; passing that bone as `children` gives an object with a skeleton. The name is
// pasted in as it is, so it must not hold characters that JSON needs escaped.
std::string Triangle(const std::string& name, const std::string& children = "")
{
    return R"({ "type": "polygon", "name": ")" + name +
           R"(", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
               "tags": [ { "type": "vertexmap", "name": "W", "values": [1,1,1] } ], "children": [)" +
           children + "] }";
}

const std::string kRiggedBone = R"({ "type": "bone", "name": "B", "tags": [ { "type": "restriction", "names": ["W"] } ] })";

// An object with no polygons in or below it gives no mesh file, and a
// polygon object without polygons no submesh (OGRE refuses both):
// single-object mode says so and exports nothing; export-all skips such
// objects uncounted and names them, with the others, on one console line.
TEST_F(ExportCommandTest, ObjectsWithoutPolygonsAreNamedAndNotExported)
{
    const std::string hollow = R"({ "type": "polygon", "name": "Hollow", "points": [[0,0,0]], "polygons": [] })";
    // The top-level order fixes the entry numbers used below: A 1, Empty 2, Rig 3, Holder 4,
    // Hollow 5, Mixed 6. Rig has a bone but no polygons, and Holder has its triangle two levels
    // down, so the search must go deeper than the direct children.
    document = testing_support::SceneFromJson(R"({ "objects": [ )" + Triangle("A") + R"(,
        { "type": "null", "name": "Empty" },
        { "type": "null", "name": "Rig", "children": [ { "type": "null", "children": [ )" + kRiggedBone + R"( ] } ] },
        { "type": "null", "name": "Holder", "children": [ { "type": "null", "children": [ )" + Triangle("Deep") + R"( ] } ] },
        )" + hollow + R"(,
        { "type": "null", "name": "Mixed", "children": [ )" + hollow + "," + Triangle("Solid") + R"( ] }
      ] })");
    struct Single {
        LONG entry;
        const char* message;
    };
    // Entry 2 has no polygon object in or below it and entry 5 is a polygon object without
    // polygons, so each gets its own wording. Both end with 0, after the target file was asked
    // for.
    for (const Single& single : {Single{2, "Object \"Empty\" holds no polygon object.\nNothing was exported."},
                                 Single{5, "Object \"Hollow\" has no polygons.\nNothing was exported."}}) {
        SCOPED_TRACE(single.message);
        ui.messages.clear();
        ui.fileAnswers.assign({out / "model"});
        EXPECT_EQ(Run(single.entry, false, true), 0);
        EXPECT_EQ(ui.messages, std::vector<std::string>{single.message});
        EXPECT_TRUE(launches.arguments.empty());
        EXPECT_FALSE(testing_support::FileExists(out / "model.mesh.xml"));
    }

    ui.messages.clear();
    ui.console.clear();
    ui.fileAnswers.assign({out.Path()});
    EXPECT_EQ(Run(0, true, false), 1);
    // Rig is listed although it has a bone, and Mixed is not, since its child Solid has a polygon.
    // That leaves A, Holder and Mixed for the count of 3.
    EXPECT_EQ(ui.console,
              (std::vector<std::string>{"ok", "Not exported, no polygons: \"Empty\", \"Rig\", \"Hollow\""}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"3 objects successfully exported."});
    for (const char* file : {"A.mesh.xml", "Holder.mesh.xml", "Mixed.mesh.xml"})
        EXPECT_TRUE(testing_support::FileExists(out / file)) << file;
    for (const char* file : {"Empty.mesh.xml", "Rig.mesh.xml", "Rig.skeleton.xml", "Hollow.mesh.xml"})
        EXPECT_FALSE(testing_support::FileExists(out / file)) << file;
    const std::string mixed = testing_support::ReadFile(out / "Mixed.mesh.xml");
    // The first and the last match are at the same place, so there is no second submesh: Hollow
    // inside Mixed added none beside Solid's.
    EXPECT_EQ(mixed.find("<submesh "), mixed.rfind("<submesh ")) << mixed;
}

// Objects whose names give a file name already used in the run, in any
// letter case, get a number before the suffix; the skeleton file and the
// mesh's link to it follow.
TEST_F(ExportCommandTest, ExportAllNeverOverwritesAFileOfTheSameRun)
{
    document = testing_support::SceneFromJson(R"({ "objects": [ )" + Triangle("Cube") + "," + Triangle("cube") + "," +
                                              Triangle("CUBE", kRiggedBone) + "," + Triangle("Cube_2") + "," +
                                              Triangle("") + "," + Triangle("") + " ] }");
    ui.fileAnswers.assign({out.Path()});
    EXPECT_EQ(Run(0, true, true), 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"6 objects successfully exported."});
    // Names are compared without regard to case, and candidates are numbered until one is free.
    // CUBE finds both "cube" and "cube_2" taken and becomes CUBE_3; the object really named Cube_2
    // also meets "cube_2" and becomes Cube_2_2. Empty names turn into "_", so the second one is
    // "__2".
    const std::vector<std::string> meshes{"Cube", "cube_2", "CUBE_3", "Cube_2_2", "_", "__2"};
    std::vector<std::string> converted;
    for (const std::string& base : meshes) {
        converted.push_back(out / (base + ".mesh.xml"));
        // Only the third object has a bone; its skeleton is launched right after its own mesh,
        // under the same numbered base.
        if (base == "CUBE_3")
            converted.push_back(out / (base + ".skeleton.xml"));
    }
    EXPECT_EQ(launches.arguments, converted);
    EXPECT_NE(testing_support::ReadFile(out / "CUBE_3.mesh.xml").find("<skeletonlink name=\"CUBE_3.skeleton\" />"),
              std::string::npos);
    // Counts the files really on disk: 6 meshes and 1 skeleton. Fewer would mean that one file
    // replaced another. The filter on .xml leaves out what the converter writes, which has no such
    // ending.
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
        written += entry.path().extension() == ".xml" ? 1 : 0;
    EXPECT_EQ(written, converted.size());
}

// A name too long for a file name gives its files a base cut to 241 bytes in
// whole characters (room for "-1000.material" after it), said in a
// message; cut names are unique in the run as others are, and the skeleton
// link follows. The names inside the files stay whole.
TEST_F(ExportCommandTest, ExportAllCutsNamesTooLongForAFileName)
{
    std::string accents;  // 300 bytes of two-byte characters
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    // The second name differs by an "x" at byte 301, far beyond the cut, so both names shorten to
    // the same base and the clash has to be settled after cutting.
    document = testing_support::SceneFromJson(R"({ "objects": [ )" + Triangle(accents) + "," +
                                              Triangle(accents + "x", kRiggedBone) + " ] }");
    ui.fileAnswers.assign({out.Path()});
    EXPECT_EQ(Run(0, true, false), 1);
    // The accents take two bytes each, so 241 bytes hold 120 whole ones, or 240 bytes. The second
    // base must fit "_2" within the limit too: 239 bytes remain, which hold 119 accents or 238
    // bytes.
    const std::string first = accents.substr(0, 240), second = accents.substr(0, 238) + "_2";
    const auto said = [&](const std::string& name, const std::string& base) {
        return "The name \"" + name + "\" is too long for a file name; its files are named like \"" +
               out / (base + ".mesh.xml") + "\".";
    };
    EXPECT_EQ(ui.messages, (std::vector<std::string>{said(accents, first), said(accents + "x", second),
                                                     "2 objects successfully exported."}));
    EXPECT_TRUE(testing_support::FileExists(out / (first + ".mesh.xml")));
    EXPECT_TRUE(testing_support::FileExists(out / (second + ".skeleton.xml")));
    EXPECT_NE(testing_support::ReadFile(out / (second + ".mesh.xml")).find("<skeletonlink name=\"" + second +
                                                                           ".skeleton\" />"),
              std::string::npos);
}

// Two triangles of one material and one of another.
const char* const kMaterialScene = R"({
  "materials": [ { "name": "Skin" }, { "name": "Wood", "color": [0.5, 0.25, 0] } ],
  "objects": [
    { "type": "polygon", "name": "First", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
      "tags": [ { "type": "texture", "material": "Skin" } ] },
    { "type": "polygon", "name": "Second", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
      "tags": [ { "type": "texture", "material": "Skin" } ],
      "children": [ { "type": "polygon", "name": "Part", "points": [[0,0,0],[1,0,0],[0,1,0]],
                      "polygons": [[0,1,2]], "tags": [ { "type": "texture", "material": "Wood" } ] } ] }
  ]
})";

// A script goes beside each mesh only with both check boxes on; it
// defines what the mesh's submeshes name and the folder's other scripts do
// not define yet.
TEST_F(ExportCommandTest, MaterialScriptsGoBesideTheMeshesWithBothCheckBoxesOn)
{
    struct Case {
        bool names, withScripts, exportAll;
        std::vector<std::string> scripts;  // each file with the materials it defines
    };
    // Second uses Skin itself and Wood in its child. In export-all, First.material already defines
    // Skin, so Second.material holds Wood alone; exported singly into an empty folder, the one
    // script has to define both.
    const Case cases[] = {
        {true, true, true, {"First.material: Skin", "Second.material: Wood"}},
        {true, true, false, {"model.material: Skin Wood"}},
        {true, false, true, {}},
        {false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.names) + std::to_string(c.withScripts) + std::to_string(c.exportAll));
        // A new folder for every case, because scripts already lying beside the mesh count as
        // defining their materials and would change what the next case writes.
        TempDir target;
        document = testing_support::SceneFromJson(kMaterialScene);
        ui.messages.clear();
        ui.fileAnswers.assign({c.exportAll ? target.Path() : target / "model"});
        // Both flags must be set before Run, whose dialog script reads them from the fixture.
        materialNames = c.names;
        materialScripts = c.withScripts;
        EXPECT_EQ(Run(c.exportAll ? 0 : 2, c.exportAll, false), 1);
        EXPECT_EQ(ui.messages.back(), c.exportAll ? "2 objects successfully exported." : "Object exported successfully.");
        std::vector<std::string> scripts;
        for (const auto& entry : std::filesystem::directory_iterator(target.Path())) {
            if (entry.path().extension() != ".material")
                continue;
            std::string script = entry.path().filename().string() + ":";
            const std::string text = testing_support::ReadFile(entry.path().string());
            for (const std::string& material : DefinedMaterials(text.data(), text.size()))
                script += " " + material;
            scripts.push_back(script);
        }
        // The order in which a directory iterator yields entries is unspecified, so the list is
        // sorted before it is compared.
        std::sort(scripts.begin(), scripts.end());
        EXPECT_EQ(scripts, c.scripts);
    }
}

// A script that does not reach the disk counts against its object as its
// mesh would: no success message, no count; the mesh itself is whole and
// converted.
TEST_F(ExportCommandTest, MaterialScriptThatCannotBeWrittenCountsAgainstItsObject)
{
    document = testing_support::SceneFromJson(kMaterialScene);
    materialNames = true;
    // The files opened after OK: the mesh, then its script (the folder
    // holds no script to read), per object.
    ui.fileAnswers.assign({out / "model"});
    EXPECT_EQ(Run(kFirst, false, true, [] { host::FailNth(host::Fault::fileOpen, 2); }), 1);
    EXPECT_FALSE(Shown("Object exported successfully."));
    // The slash binds tighter than the plus, so the path is joined first and the opening text put
    // before it. Just the start is compared, which leaves the rest of the message free.
    EXPECT_EQ(CountPrefix("Cannot write \"" + out / "model.material\""), 1u);
    EXPECT_EQ(launches.arguments, std::vector<std::string>{out / "model.mesh.xml"});

    ui.messages.clear();
    launches.arguments.clear();
    ui.fileAnswers.assign({out.Path()});
    // Each object opens its mesh and then its script, so the fourth open is the script of Second.
    // Its mesh is still converted, but the object is left out of the count, while First keeps both
    // its files.
    EXPECT_EQ(Run(0, true, true, [] { host::FailNth(host::Fault::fileOpen, 4); }), 1);
    EXPECT_EQ(ui.messages.back(), "1 object successfully exported.");
    EXPECT_EQ(CountPrefix("Cannot write \"" + out / "Second.material\""), 1u);
    EXPECT_EQ(launches.arguments, (std::vector<std::string>{out / "First.mesh.xml", out / "Second.mesh.xml"}));
    EXPECT_TRUE(testing_support::FileExists(out / "First.material"));
}

// OGRE finds the material of every submesh in the scripts beside the mesh,
// whatever the names hold: bytes that are not UTF-8, control characters,
// backslashes OGRE's script reader cannot keep (which make "ends with\\"
// and "ends with/" one material), quotes and tabs.
TEST_F(ExportCommandTest, MeshAndScriptNameEveryMaterialAlike)
{
    const std::vector<std::string> names = {"Caf\xE9", "cut \xE7\xAB", "new\nline", "ends with\\",
                                            "ends with/", "tab\tname", "say \"cheese\"", "plain"};
    std::string materials, parts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The scene is built with the plain names M0 to M7, because invalid UTF-8 and raw control
        // characters cannot stand in JSON text. The texture tags refer to these names when the
        // scene is read.
        const std::string placeholder = "\"M" + std::to_string(i) + "\"";
        materials += (i ? ", " : "") + std::string("{\"name\": ") + placeholder + "}";
        parts += (i ? ", " : "") + std::string(R"({"type": "polygon", "points": [[0,0,0],[1,0,0],[0,1,0]],
            "polygons": [[0,1,2]], "tags": [{"type": "texture", "material": )") + placeholder + "}]}";
    }
    document = testing_support::SceneFromJson(R"({"materials": [)" + materials +
                                              R"(], "objects": [{"type": "null", "name": "Names", "children": [)" +
                                              parts + "]}]}");
    // Gives the materials their real names once the tags are in place. None of the real names
    // looks like a placeholder, so each lookup still finds its own material.
    for (std::size_t i = 0; i < names.size(); ++i)
        document->FindMaterial(String(("M" + std::to_string(i)).c_str()))->SetName(String(names[i].c_str()));
    materialNames = true;
    ui.fileAnswers.assign({out.Path()});
    EXPECT_EQ(Run(0, true, false), 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"1 object successfully exported."});

    // The run above was made without conversion; here the mesh goes through the OGRE helper
    // instead, and the folder is then loaded with its scripts, so the names are compared as OGRE
    // reads them.
    const ogre_support::Conversion conversion = ogre_support::Convert(out / "Names.mesh.xml", out / "Names.mesh");
    ASSERT_TRUE(conversion.ok) << conversion.output;
    const ogre_support::FolderLoad load = ogre_support::LoadFolder(out.Path(), {"Names.mesh"});
    EXPECT_EQ(load.status, 0) << load.output;
    std::vector<std::string> submeshes;
    // The mark for a missing material becomes part of the compared text, so one comparison checks
    // both the name of a submesh and that a script defines it.
    for (const ogre_support::FolderLoad::Submesh& submesh : load.submeshes)
        submeshes.push_back(submesh.material + (submesh.exists ? "" : " (missing)"));
    // Seven submeshes for eight names, as the two "ends with" names fall together. Each invalid
    // byte gives its own U+FFFD, so the cut three-byte character yields two; the line break is
    // replaced likewise, while the tab is kept.
    EXPECT_EQ(submeshes, (std::vector<std::string>{"Caf\xEF\xBF\xBD", "cut \xEF\xBF\xBD\xEF\xBF\xBD",
                                                   "new\xEF\xBF\xBDline", "ends with/", "tab\tname",
                                                   "say \"cheese\"", "plain"}));
}

TEST_F(ExportCommandTest, GetStateIsEnabledForAnyDocument)
{
    // A document without objects has nothing to export, yet the command stays enabled for it.
    host::DocumentPtr empty = testing_support::SceneFromJson(R"({"objects": []})");
    EXPECT_EQ(command.GetState(empty.get()), CMD_ENABLED);
    EXPECT_EQ(command.GetState(document.get()), CMD_ENABLED);
}

TEST(SafeFileNameTest, KeepsNamesInsideTheDirectory)
{
    struct Case {
        const char* name;
        const char* safe;
    };
    // Separators and control characters become "_", one per character: the two bytes of U+0085
    // give a single one. Invalid bytes become U+FFFD each. Names of nothing but dots get a leading
    // "_", while ".hidden" stays. The literal after \x85 is split because a hex escape would
    // otherwise swallow the "e" of "end".
    const Case cases[] = {
        {"Cube", "Cube"},
        {"a.b c", "a.b c"},
        {"Ünïcödé 立方体", "Ünïcödé 立方体"},
        {"a/b", "a_b"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"back\\slash", "back_slash"},
        {"tab\there\nnew", "tab_here_new"},
        {"del\x7f", "del_"},
        {"c1\xc2\x85" "end", "c1_end"},
        {"Latin-1 caf\xe9", "Latin-1 caf\xef\xbf\xbd"},
        {"cut \xe7\xab", "cut \xef\xbf\xbd\xef\xbf\xbd"},
        {"", "_"},
        {".", "_."},
        {"..", "_.."},
        {"...", "_..."},
        {".hidden", ".hidden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(String(c.name)).Utf8(), c.safe) << '"' << c.name << '"';
}

}  // namespace
