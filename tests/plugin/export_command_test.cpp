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
#include "file_names.h"
#include "plugin_host.h"
#include "test_support.h"

namespace {

using host::ActionResult;
using host::DialogModel;
using testing_support::ScriptedUi;
using testing_support::TempDir;

// Writes NAME for NAME.xml, as OgreXMLConverter does.
const char* const CONVERTER = UMBRIX_FAKE_CONVERTER;

// Two polygon objects without bones and one with a bone.
const char* const SCENE = R"({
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
constexpr LONG FIRST = 1;
constexpr LONG RIGGED = 3;

// Records the programs the host launched.
class LaunchRecorder : public host::EventListener {
public:
    LaunchRecorder() : previous_(host::SetEventListener(this)) {}
    ~LaunchRecorder() override { host::SetEventListener(previous_); }
    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string&, const std::string& argument, bool) override { arguments.push_back(argument); }
    void OnResult(LONG) override {}
    std::vector<std::string> arguments;

private:
    host::EventListener* previous_;
};

class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::SetCurrentPluginFolder(home.Path());
        document = testing_support::SceneFromJson(SCENE);
    }
    void TearDown() override
    {
        host::ResetFaults();
        host::SetCurrentPluginFolder("");
    }

    // Runs the command; the dialog locates the converter, sets the check
    // boxes, runs `beforeOk` and presses OK.
    Bool Run(LONG entry, bool exportAll, bool convert, std::function<void()> beforeOk = nullptr)
    {
        ui.fileAnswers.push_front(std::string(CONVERTER));
        ui.dialogScript = [=](DialogModel& dialog) {
            ASSERT_EQ(dialog.Press(GADGET_LOCATE_CONVERTER), ActionResult::done);
            if (entry != 0) {
                ASSERT_EQ(dialog.ChooseEntry(GADGET_OBJECT_COMBO, entry), ActionResult::done);
            }
            ASSERT_EQ(dialog.SetChecked(GADGET_EXPORT_ALL, exportAll), ActionResult::done);
            ASSERT_EQ(dialog.SetChecked(GADGET_CONVERT_XML, convert), ActionResult::done);
            if (beforeOk)
                beforeOk();
            ASSERT_EQ(dialog.Press(GADGET_OK), ActionResult::done);
        };
        return command.Execute(document.get());
    }

    bool Shown(const std::string& message) const
    {
        return std::find(ui.messages.begin(), ui.messages.end(), message) != ui.messages.end();
    }

    TempDir home;
    TempDir out;
    ScriptedUi ui;
    LaunchRecorder launches;
    host::DocumentPtr document;
    Umbrix command;
};

TEST_F(ExportCommandTest, CancelledTargetSelectorEndsQuietlyWithOne)
{
    for (bool exportAll : {false, true}) {
        SCOPED_TRACE(exportAll ? "export all" : "single object");
        ui.messages.clear();
        ui.fileAnswers.assign({std::nullopt});
        EXPECT_EQ(Run(FIRST, exportAll, true), 1);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(launches.arguments.empty());
    }
    EXPECT_EQ(ui.selectorTitles, (std::vector<std::string>{"Select the XML converter", "Save as...",
                                                           "Select the XML converter", "Select a directory..."}));
}

TEST_F(ExportCommandTest, DialogThatCannotBeCreatedEndsTheRunWithZero)
{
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
        std::size_t selectorsShown;
    };
    for (Case c : {Case{false, 1, 1}, Case{true, 1, 1}, Case{true, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.exportAll) + " " + std::to_string(c.failingAllocation));
        ui.messages.clear();
        ui.selectorTitles.clear();
        ui.fileAnswers.assign({out.Path()});
        EXPECT_EQ(Run(FIRST, c.exportAll, false, [&] { host::FailNth(host::Fault::allocation, c.failingAllocation); }),
                  1);
        EXPECT_EQ(ui.selectorTitles.size(), c.selectorsShown);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(testing_support::FileExists(out / "First.mesh.xml"));
    }
}

TEST_F(ExportCommandTest, MeshThatCannotBeWrittenIsNeitherReportedNorConverted)
{
    ui.fileAnswers.push_back(out / "model");
    EXPECT_EQ(Run(FIRST, false, true, [] { host::FailAlways(host::Fault::fileOpen, true); }), 1);
    EXPECT_FALSE(Shown("Object exported successfully."));
    EXPECT_FALSE(ui.messages.empty()) << "the host reports the failed file";
    EXPECT_TRUE(launches.arguments.empty());
    EXPECT_FALSE(testing_support::FileExists(out / "model.mesh.xml"));
}

TEST_F(ExportCommandTest, SkeletonThatCannotBeWrittenIsNeitherReportedNorConverted)
{
    ui.fileAnswers.push_back(out / "model");
    // The second file opened after OK is the skeleton file.
    EXPECT_EQ(Run(RIGGED, false, true, [] { host::FailNth(host::Fault::fileOpen, 2); }), 1);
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
        EXPECT_EQ(Run(FIRST, false, convert), 1);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Object exported successfully."});
        EXPECT_EQ(launches.arguments.size(), convert ? 1u : 0u);
        EXPECT_FALSE(testing_support::FileExists(out / "model.skeleton.xml"));
    }
}

TEST_F(ExportCommandTest, ExportAllCountsOnlyObjectsWhoseFilesWereWritten)
{
    ui.fileAnswers.push_back(out.Path());
    EXPECT_EQ(Run(0, true, true, [] { host::FailNth(host::Fault::fileOpen, 1); }), 1);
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
        document = testing_support::SceneFromJson(SCENE);
        ui.messages.clear();
        ui.selectorTitles.clear();
        ui.fileAnswers.assign({out / "model"});
        launches.arguments.clear();
        auto replaceRigged = [&] {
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
        EXPECT_EQ(Run(RIGGED, false, true, replaceRigged), 0);
        EXPECT_EQ(ui.selectorTitles, (std::vector<std::string>{"Select the XML converter", "Save as..."}));
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(launches.arguments.empty());
        EXPECT_FALSE(testing_support::FileExists(out / "model.mesh.xml"));
        EXPECT_FALSE(testing_support::FileExists(out / "model.skeleton.xml"));
    }
}

std::string Triangle(const std::string& name, const std::string& children = "")
{
    return R"({ "type": "polygon", "name": ")" + name +
           R"(", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
               "tags": [ { "type": "vertexmap", "name": "W", "values": [1,1,1] } ], "children": [)" +
           children + "] }";
}

const std::string RIGGED_BONE = R"({ "type": "bone", "name": "B", "tags": [ { "type": "restriction", "names": ["W"] } ] })";

// An object with no polygons in or below it gives no mesh file, and a
// polygon object without polygons no submesh (OGRE refuses both):
// single-object mode says so and exports nothing; export-all skips such
// objects uncounted and names them, with the others, on one console line.
TEST_F(ExportCommandTest, ObjectsWithoutPolygonsAreNamedAndNotExported)
{
    const std::string hollow = R"({ "type": "polygon", "name": "Hollow", "points": [[0,0,0]], "polygons": [] })";
    document = testing_support::SceneFromJson(R"({ "objects": [ )" + Triangle("A") + R"(,
        { "type": "null", "name": "Empty" },
        { "type": "null", "name": "Rig", "children": [ { "type": "null", "children": [ )" + RIGGED_BONE + R"( ] } ] },
        { "type": "null", "name": "Holder", "children": [ { "type": "null", "children": [ )" + Triangle("Deep") + R"( ] } ] },
        )" + hollow + R"(,
        { "type": "null", "name": "Mixed", "children": [ )" + hollow + "," + Triangle("Solid") + R"( ] }
      ] })");
    struct Single {
        LONG entry;
        const char* message;
    };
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
    EXPECT_EQ(ui.console,
              (std::vector<std::string>{"ok", "Not exported, no polygons: \"Empty\", \"Rig\", \"Hollow\""}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"3 objects successfully exported."});
    for (const char* file : {"A.mesh.xml", "Holder.mesh.xml", "Mixed.mesh.xml"})
        EXPECT_TRUE(testing_support::FileExists(out / file)) << file;
    for (const char* file : {"Empty.mesh.xml", "Rig.mesh.xml", "Rig.skeleton.xml", "Hollow.mesh.xml"})
        EXPECT_FALSE(testing_support::FileExists(out / file)) << file;
    const std::string mixed = testing_support::ReadFile(out / "Mixed.mesh.xml");
    EXPECT_EQ(mixed.find("<submesh "), mixed.rfind("<submesh ")) << mixed;
}

// Objects whose names give a file name already used in the run, in any
// letter case, get a number before the suffix; the skeleton file and the
// mesh's link to it follow.
TEST_F(ExportCommandTest, ExportAllNeverOverwritesAFileOfTheSameRun)
{
    document = testing_support::SceneFromJson(R"({ "objects": [ )" + Triangle("Cube") + "," + Triangle("cube") + "," +
                                              Triangle("CUBE", RIGGED_BONE) + "," + Triangle("Cube_2") + "," +
                                              Triangle("") + "," + Triangle("") + " ] }");
    ui.fileAnswers.assign({out.Path()});
    EXPECT_EQ(Run(0, true, true), 1);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"6 objects successfully exported."});
    const std::vector<std::string> meshes{"Cube", "cube_2", "CUBE_3", "Cube_2_2", "_", "__2"};
    std::vector<std::string> converted;
    for (const std::string& base : meshes) {
        converted.push_back(out / (base + ".mesh.xml"));
        if (base == "CUBE_3")
            converted.push_back(out / (base + ".skeleton.xml"));
    }
    EXPECT_EQ(launches.arguments, converted);
    EXPECT_NE(testing_support::ReadFile(out / "CUBE_3.mesh.xml").find("<skeletonlink name=\"CUBE_3.skeleton\" />"),
              std::string::npos);
    std::size_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
        written += entry.path().extension() == ".xml" ? 1 : 0;
    EXPECT_EQ(written, converted.size());
}

TEST_F(ExportCommandTest, GetStateIsEnabledForAnyDocument)
{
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
