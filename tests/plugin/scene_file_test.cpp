// The scene file's rules, run in-process with a scripted person: its name
// (the document's, a single object's), what it holds and leaves out, names
// made unique and escaped, a shear said and the nearest placement written,
// and someone else's .scene left alone.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "dialog.h"
#include "dialog_model.h"
#include "exporter.h"
#include "export_checks.h"
#include "fault_injection.h"
#include "plugin_host.h"
#include "test_support.h"

namespace {

using host::ActionResult;
using host::DialogModel;
using testing_support::FileExists;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::XmlElement;

// Writes NAME for NAME.xml, as OgreXMLConverter does.
const char* const kConverter = UMBRIX_FAKE_CONVERTER;
// It exits with a failure status and writes nothing, so a run that uses it leaves the mesh XML
// without a binary beside it.
const char* const kFailingConverter = "/bin/false";

// A run of JSON fields without braces, so that Polygon can set it between the name and the extra
// fields.
const char* const kTriangle = R"("points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]])";

// The objects come as the inside of a JSON array: one object, or several with commas between them,
// without the brackets.
std::string Document(const std::string& objects)
{
    return R"({"fps": 30, "length": 1, "objects": [)" + objects + "]}";
}

// The name is pasted in as it is, so a quote in it would have to come escaped for JSON. The extra
// fields need no leading comma; it is added here, and only when there are any.
std::string Polygon(const std::string& name, const std::string& extra = "")
{
    return R"({"type": "polygon", "name": ")" + name + "\", " + kTriangle + (extra.empty() ? "" : ", " + extra) +
           "}";
}

// The scene's nodes: "node name" followed by what hangs on it, "entity
// NAME MESH", "light NAME", "camera NAME".
std::vector<std::string> Nodes(const std::string& scenePath)
{
    std::vector<std::string> nodes;
    const std::optional<XmlElement> scene = testing_support::ReadXml(scenePath);
    // The one entry "not XML" matches no list the tests expect, so a missing or broken file fails
    // the comparison with its reason, where an empty list would look like a scene without nodes.
    if (!scene)
        return {"not XML"};
    for (const XmlElement* node : scene->All("node")) {
        std::string line = node->Text("name");
        // Only the node's direct children are read, so what hangs on a node below it is not put on
        // its line as well.
        for (const XmlElement& part : node->children) {
            if (part.name == "entity")
                line += " | entity " + part.Text("name") + " " + part.Text("meshFile");
            else if (part.name == "light" || part.name == "camera")
                line += " | " + part.name + " " + part.Text("name");
        }
        nodes.push_back(line);
    }
    return nodes;
}

// GoogleTest builds a new fixture for each test, but several calls of Run in one test share the
// command, the messages and the target folder. A test that looks at the later run alone has to
// clear or remove what the earlier one left.
class SceneFileTest : public ::testing::Test {
protected:
    // The plugin folder is a temporary one of this fixture, so nothing that a test leaves there
    // reaches the next test.
    void SetUp() override { host::SetCurrentPluginFolder(home.Path()); }
    void TearDown() override
    {
        // Faults and the plugin folder belong to the whole process, not to the fixture. Without
        // the reset, a fault that was set but never reached could strike in a later test.
        host::ResetFaults();
        host::SetCurrentPluginFolder("");
    }

    // Loads `json` as the document named NAME.json and runs the command
    // with "Write a scene file" on: export-all into `out` without `object`,
    // else the object at that combo position into out/TARGET.
    Bool Run(const std::string& json, LONG object = 0, const std::string& target = "",
             std::function<void(DialogModel&)> beforeOk = nullptr)
    {
        // The document is held by the fixture, so it outlives the command's run; the next call
        // replaces it.
        document = testing_support::SceneFromJson(json);
        document->SetDocumentName(Filename("room.json"));
        // The answers stand in the order in which the files are asked for: first the converter,
        // when the script presses its button, then the target after OK. The target is a folder for
        // export-all and a file path for a single object.
        ui.fileAnswers.assign({converter, object == 0 ? folder : folder + "/" + target});
        // The script stays in the fixture's ui after this function has returned, so it captures
        // its arguments by copy; references to them would dangle.
        ui.dialogScript = [=](DialogModel& dialog) {
            // A failed ASSERT inside the script returns from the script alone. The dialog is then
            // left without OK being pressed, and Execute still returns to the test.
            ASSERT_EQ(dialog.Press(kGadgetLocateConverter), ActionResult::done);
            if (object != 0) {
                ASSERT_EQ(dialog.ChooseEntry(kGadgetObjectCombo, object), ActionResult::done);
            } else {
                ASSERT_EQ(dialog.SetChecked(kGadgetExportAll, true), ActionResult::done);
            }
            ASSERT_EQ(dialog.SetChecked(kGadgetSceneFile, true), ActionResult::done);
            // This comes last before OK, so a test can override any setting made above, or count
            // what has happened up to the moment the export starts.
            if (beforeOk)
                beforeOk(dialog);
            ASSERT_EQ(dialog.Press(kGadgetOk), ActionResult::done);
        };
        return command.Execute(document.get());
    }

    bool ShownStarting(const std::string& prefix) const
    {
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether a message begins with the prefix.
        return std::any_of(ui.messages.begin(), ui.messages.end(),
                           [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
    }

    // The temporary folders must be declared before the path further down that is initialised from
    // one of them, since members are initialised in the order of their declaration.
    TempDir home, out;
    ScriptedUi ui;
    host::DocumentPtr document;
    Umbrix command;
    std::string converter = kConverter;
    std::string folder = out.Path();  // the target folder
};

TEST_F(SceneFileTest, ExportAllNamesItAfterTheDocumentWithItsLightsAndCameras)
{
    // The leg lies below a null, so it becomes part of the mesh of Group and gets no node of its
    // own, while the camera beside it does. The cube is not a polygon object and appears nowhere
    // in the scene.
    const std::string json = Document(Polygon("Chair") + R"(, {"type": "null", "name": "Group", "children": [)" +
                                      Polygon("Leg") + R"(, {"type": "camera", "name": "View"}]},
        {"type": "light", "name": "Sun"}, {"type": "cube", "name": "Box"})");
    EXPECT_EQ(Run(json), 1);
    EXPECT_EQ(testing_support::SceneProblems(out / "room.scene"), std::vector<std::string>{});
    EXPECT_EQ(Nodes(out / "room.scene"),
              (std::vector<std::string>{"Chair | entity Chair Chair.mesh", "Group | entity Group Group.mesh",
                                        "View | camera View", "Sun | light Sun"}));
    // The count is of meshes: Chair and Group make 2, though the scene has four nodes.
    EXPECT_EQ(ui.messages.back(), "2 objects successfully exported.");
}

TEST_F(SceneFileTest, ADocumentWithoutAFileNameIsUntitled)
{
    // The steps of Run are repeated here because Run always gives the document a file name, and
    // this test needs one without.
    document = testing_support::SceneFromJson(Document(Polygon("Chair")));
    ui.fileAnswers.assign({converter, out.Path()});
    ui.dialogScript = [](DialogModel& dialog) {
        ASSERT_EQ(dialog.Press(kGadgetLocateConverter), ActionResult::done);
        ASSERT_EQ(dialog.SetChecked(kGadgetExportAll, true), ActionResult::done);
        ASSERT_EQ(dialog.SetChecked(kGadgetSceneFile, true), ActionResult::done);
        ASSERT_EQ(dialog.Press(kGadgetOk), ActionResult::done);
    };
    EXPECT_EQ(command.Execute(document.get()), 1);
    EXPECT_EQ(Nodes(out / "Untitled.scene"), std::vector<std::string>{"Chair | entity Chair Chair.mesh"});
}

TEST_F(SceneFileTest, ASingleObjectGetsItsNodeAndEntityNamedAsItsFiles)
{
    const std::string json = Document(Polygon("Chair") + R"(, {"type": "light", "name": "Sun"})");
    // The target's base name, Seat, names the mesh and the scene file, while the node and the
    // entity keep the object's name, Chair. The light is left out, since only the chosen object is
    // exported.
    EXPECT_EQ(Run(json, 1, "Seat.mesh.xml"), 1);
    EXPECT_EQ(Nodes(out / "Seat.scene"), std::vector<std::string>{"Chair | entity Chair Seat.mesh"});
    EXPECT_FALSE(FileExists(out / "room.scene"));
}

// The entities name binary meshes: a mesh that was not converted has
// none, and without conversion there is no scene file at all.
TEST_F(SceneFileTest, OnlyConvertedMeshesHaveEntities)
{
    const std::string json = Document(Polygon("Chair") + R"(, {"type": "light", "name": "Sun"})");
    converter = kFailingConverter;
    // The run still counts as a success when the converter fails. The chair then has no binary to
    // name, so it loses its node, and the light alone is left in the scene.
    EXPECT_EQ(Run(json), 1);
    EXPECT_EQ(Nodes(out / "room.scene"), std::vector<std::string>{"Sun | light Sun"});
    // Without this the file of the first run would still be there, and the check after the next
    // run could not tell that run's doing.
    std::filesystem::remove(out / "room.scene");

    converter = kConverter;
    EXPECT_EQ(Run(json, 0, "", [](DialogModel& dialog) {
                  ASSERT_EQ(dialog.SetChecked(kGadgetConvertXml, false), ActionResult::done);
              }),
              1);
    EXPECT_FALSE(FileExists(out / "room.scene"));
    EXPECT_TRUE(FileExists(out / "Chair.mesh.xml"));

    converter = kFailingConverter;
    // A single object brings no lights or cameras, so without its entity nothing is left to write,
    // and no scene file appears. In the export-all run above the light kept the file alive.
    EXPECT_EQ(Run(json, 1, "Chair"), 1);
    EXPECT_FALSE(FileExists(out / "Chair.scene"));
}

// OGRE refuses a second node, entity, light or camera of one name; it
// compares names exactly, where file names ignore the letters' case.
TEST_F(SceneFileTest, NamesAreEscapedAndUniqueInTheScene)
{
    // The backslashes stand in a raw string, so they reach the JSON reader and put plain quotes
    // into the light's name. Nodes sees the names after XML unescaping, which is why the expected
    // ones are plain too.
    const std::string json = Document(Polygon("Twin") + ", " + Polygon("twin") + ", " + Polygon("") +
                                      R"(, {"type": "light", "name": "Twin"}, {"type": "camera", "name": ""},
        {"type": "light", "name": "A&B \"q\" <x>"}, {"type": "light", "name": ""})");
    EXPECT_EQ(Run(json), 1);
    EXPECT_EQ(testing_support::SceneProblems(out / "room.scene"), std::vector<std::string>{});
    // "Twin" and "twin" differ for OGRE, so both nodes keep their names, but their files would
    // collide where case is ignored, so the second mesh is twin_2.mesh. The light "Twin" meets a
    // node of exactly that name and becomes Twin_2. An empty name becomes "_" for a polygon
    // object, and "Camera" or "Light" for those.
    EXPECT_EQ(Nodes(out / "room.scene"),
              (std::vector<std::string>{"Twin | entity Twin Twin.mesh", "twin | entity twin twin_2.mesh",
                                        "_ | entity _ _.mesh", "Twin_2 | light Twin_2", "Camera | camera Camera",
                                        "A&B \"q\" <x> | light A&B \"q\" <x>", "Light | light Light"}));
}

TEST_F(SceneFileTest, AShearIsSaidAndTheNearestPlacementWritten)
{
    // The y axis (1, 1, 0) stands 45 degrees from the x axis instead of 90, which is a shear.
    // Upright is scaled unevenly, but its axes stay at right angles, so it must not be named.
    const std::string json = Document(
        Polygon("Slanted", R"("matrix": {"offset": [1, 2, 3], "x": [2, 0, 0], "y": [1, 1, 0], "z": [0, 0, 1]})") +
        ", " + Polygon("Upright", R"("scale": [2, 1, 1])"));
    EXPECT_EQ(Run(json), 1);
    // The slash binds tighter than the plus, so the path is joined first and then set into the
    // message. The colon right after the name shows that the list of sheared objects ends there;
    // the check below rules out a list that goes on.
    EXPECT_TRUE(ShownStarting("The nodes of \"" + out / "room.scene" + "\" cannot hold the shear of \"Slanted\":"))
        << testing::PrintToString(ui.messages);
    EXPECT_FALSE(ShownStarting("The nodes of \"" + out / "room.scene" + "\" cannot hold the shear of \"Slanted\", "));
    // Axes at 0 and 45 degrees: the nearest rotation turns them by -22.5
    // degrees about Z, each by as much from where it should be.
    const double half = M_PI / 16;  // half of 22.5 degrees
    const std::optional<XmlElement> scene = testing_support::ReadXml(out / "room.scene");
    ASSERT_TRUE(scene);
    // Slanted is the first object of the document, so the first rotation, scale and position are
    // its own. The pointers lead into the parsed scene, which has to live as long as they are
    // used.
    const XmlElement* rotation = scene->All("rotation").front();
    const XmlElement* scale = scene->All("scale").front();
    // A quaternion holds half the angle of its turn, so 22.5 degrees give the cosine and sine of
    // 11.25: about 0.9808 and 0.1951. The sine is negative in z because the turn is clockwise
    // about Z.
    EXPECT_NEAR(rotation->Number("qw"), std::cos(half), 1e-6);
    EXPECT_NEAR(rotation->Number("qx"), 0, 1e-6);
    EXPECT_NEAR(rotation->Number("qy"), 0, 1e-6);
    EXPECT_NEAR(rotation->Number("qz"), -std::sin(half), 1e-6);
    // Each scale is the length of the object's axis along the turned one. The x axis (2, 0, 0)
    // gives 2 cos 22.5 = 1.848, and the y axis (1, 1, 0) gives cos 22.5 + sin 22.5 = 1.307.
    EXPECT_NEAR(scale->Number("x"), 2 * std::cos(2 * half), 1e-6);
    EXPECT_NEAR(scale->Number("y"), std::cos(2 * half) + std::sin(2 * half), 1e-6);
    EXPECT_NEAR(scale->Number("z"), 1, 1e-6);
    // The offset has no part in the shear and is written as it stands, its z not negated.
    EXPECT_EQ(scene->All("position").front()->Number("z"), 3);
}

// Someone else's room.scene stays as it is, whatever it is; one Umbrix
// wrote is replaced.
TEST_F(SceneFileTest, SomeoneElsesSceneFileIsNeverReplaced)
{
    // One thing that may already lie at room.scene: how to put it there, given the full path, and
    // the name under which the export must then write its scene.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        const char* written;
    };
    // Only the comment line in the second case marks a file as Umbrix's own. Opening a FIFO to
    // read waits for a writer, so the export has to recognise one without such a wait, or this
    // test would hang.
    const Case cases[] = {
        {"someone else's file", [](const std::string& path) { testing_support::WriteFile(path, "<scene/>\n"); },
         "room-1.scene"},
        {"an earlier export's",
         [](const std::string& path) {
             testing_support::WriteFile(path, "<!-- Written by Umbrix. A new export replaces this file. -->\n");
         },
         "room.scene"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "room-1.scene"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "room-1.scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder, so a numbered file from one case cannot push the next case
        // on to a higher number.
        TempDir target;
        folder = target.Path();
        ui.messages.clear();
        c.plant(target / "room.scene");
        EXPECT_EQ(Run(Document(Polygon("Chair"))), 1);
        EXPECT_EQ(Nodes(target / c.written), std::vector<std::string>{"Chair | entity Chair Chair.mesh"});
        const bool numbered = std::string(c.written) != "room.scene";
        // The comparison works both ways: the notice must appear when the scene went to another
        // name, and must not appear when an earlier export was replaced.
        EXPECT_EQ(ShownStarting("\"" + target / "room.scene" +
                                "\" was not written by Umbrix and is left as it is.\nThe scene file is \"" +
                                target / c.written + "\"."),
                  numbered)
            << testing::PrintToString(ui.messages);
    }
}

// A scene file that cannot be opened, written or closed leaves the earlier
// one whole, and the host says which file failed.
TEST_F(SceneFileTest, ASceneThatCannotBeWrittenLeavesTheEarlierOneWhole)
{
    const std::string json = Document(Polygon("Chair") + R"(, {"type": "light", "name": "Sun"})");
    ASSERT_EQ(Run(json), 1);
    const std::string earlier = testing_support::ReadFile(out / "room.scene");
    // Each kind of fault takes two runs. The first goes through without a fault and counts how
    // often the operation happens; the second does the same work and fails the last one, which
    // belongs to the scene file.
    for (host::Fault fault : {host::Fault::fileOpen, host::Fault::fileWrite, host::Fault::fileClose}) {
        // The scene is the last file the run writes.
        ui.messages.clear();
        host::ResetFaults();
        ASSERT_EQ(Run(Document(Polygon("Table") + R"(, {"type": "light", "name": "Sun"})")), 1);
        const std::uint64_t last = host::Count(fault);
        const std::string fresh = testing_support::ReadFile(out / "room.scene");
        // If both scenes were alike, the check that the earlier one survived would pass even when
        // it had been replaced.
        ASSERT_NE(fresh, earlier);
        // The earlier scene is put back, so the second run meets a file at that path just as the
        // counting run did.
        testing_support::WriteFile(out / "room.scene", earlier);
        ui.messages.clear();
        host::ResetFaults();
        // The fault is set just before OK, when some operations may already have been counted, so
        // those are taken off. With 9 in the whole run and 2 before OK, the 7th from here is the
        // last. The run still returns 1, as the mesh itself was exported.
        ASSERT_EQ(Run(Document(Polygon("Table") + R"(, {"type": "light", "name": "Sun"})"), 0, "",
                      [&](DialogModel&) { host::FailNth(fault, last - host::Count(fault)); }),
                  1);
        // The trace is set after the run because it quotes the messages, which exist only by then.
        SCOPED_TRACE(std::to_string(static_cast<int>(fault)) + ": " + testing::PrintToString(ui.messages));
        EXPECT_EQ(testing_support::ReadFile(out / "room.scene"), earlier);
        EXPECT_TRUE(ShownStarting("Cannot write \"" + out / "room.scene" + "\""));
    }
}

}  // namespace
