// The .mesh.xml writer: the file line for line, submeshes of null objects,
// normals and texture coordinates, bone assignments, the skeleton link,
// escaping of names and the index width of large submeshes.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "export_checks.h"
#include "exporter.h"
#include "fault_injection.h"
#include "test_support.h"
#include "triangle_soup.h"

namespace {

using testing_support::FirstDifference;
using testing_support::MeshProblems;
using testing_support::ReadFile;
using testing_support::SceneFromJson;
using testing_support::SoupWinding;
using testing_support::TriangleSoup;

BaseObject* FindObject(BaseObject* first, const std::string& name)
{
    // Searches depth first: an object, then everything below it, then its next sibling. The first
    // match wins, so names should be unique within a scene. An object without children passes null
    // down, and the loop then ends at once.
    for (BaseObject* object = first; object != nullptr; object = object->GetNext()) {
        if (object->GetName() == String(name.c_str()))
            return object;
        if (BaseObject* below = FindObject(object->GetDown(), name))
            return below;
    }
    return nullptr;
}

// The lines of a text that contain `needle`, in order.
std::vector<std::string> LinesWith(const std::string& text, const std::string& needle)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    // The lines keep their leading tabs, so expected strings must carry them too. A needle that
    // ends in a space, such as "<face ", keeps "<faces count" out of the result.
    for (std::string line; std::getline(lines, line);)
        if (line.find(needle) != std::string::npos)
            found.push_back(line);
    return found;
}

class MeshWriterTest : public ::testing::Test {
protected:
    // Writes `objectName` of the scene to `fileName` in the temporary folder
    // and returns the text; every export must keep the file's invariants.
    std::string Export(const std::string& sceneJson, const std::string& objectName,
                       const std::string& fileName = "Cube.mesh.xml")
    {
        // The scene is held in the fixture, so it stays alive after the export. A scene that
        // cannot be read or an object that is not found gives an empty text, and the writer is not
        // called.
        document = SceneFromJson(sceneJson);
        if (!document)
            return "";
        BaseObject* object = FindObject(document->GetFirstObject(), objectName);
        EXPECT_NE(object, nullptr) << objectName;
        if (object == nullptr)
            return "";
        path = folder / fileName;
        Filename name(path.c_str());
        // The outcome is stored and not judged here, so that each test can state the one it
        // expects. The file's invariants, in contrast, are checked after every write made through
        // this helper.
        outcome = command.WriteMeshXMLFile(object, document.get(), &name);
        for (const std::string& problem : MeshProblems(path))
            ADD_FAILURE() << problem;
        return ReadFile(path);
    }

    // Messages pile up over several exports in one test, since Export does not clear them.
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    // One command serves all exports of a test, and its runParameters keep their values between
    // them, including a change the writer itself makes.
    Umbrix command;
    host::DocumentPtr document;
    std::string path;
    WriteOutcome outcome = WriteOutcome::skipped;
};

// The smallest mesh with a face: it has neither tags nor bones, so the tests for missing tags use
// it as well.
const char* const kTriangleScene = R"({"objects": [
  {"type": "polygon", "name": "Tri", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]]}]})";

// Point 0 has v = 0 in the first triangle and v = 0.25 in the second. The copy made by a split can
// therefore be told from the original in the output.
const char* const kSquareScene = R"({"objects": [
  {"type": "polygon", "name": "Square",
   "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2], [0, 2, 3]],
   "tags": [{"type": "uvw", "uv": [[[0, 0], [1, 0], [1, 1]], [[0, 0.25], [1, 1], [0, 1]]]}]}]})";

TEST_F(MeshWriterTest, SingleTriangleWithAllOptionsOffIsWrittenByteForByte)
{
    std::string text = Export(kTriangleScene, "Tri");
    const std::string expected =
        "<mesh>\n"
        "\t<submeshes>\n"
        "\t\t<submesh usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"
        "\t\t\t<faces count=\"1\">\n"
        "\t\t\t\t<face v1=\"0\" v2=\"1\" v3=\"2\" />\n"
        "\t\t\t</faces>\n"
        "\t\t\t<geometry vertexcount=\"3\">\n"
        "\t\t\t\t<vertexbuffer positions=\"true\" normals=\"false\">\n"
        "\t\t\t\t\t<vertex>\n"
        "\t\t\t\t\t\t<position x=\"0\" y=\"0\" z=\"0\" />\n"
        "\t\t\t\t\t</vertex>\n"
        "\t\t\t\t\t<vertex>\n"
        "\t\t\t\t\t\t<position x=\"1\" y=\"0\" z=\"0\" />\n"
        "\t\t\t\t\t</vertex>\n"
        "\t\t\t\t\t<vertex>\n"
        "\t\t\t\t\t\t<position x=\"0\" y=\"1\" z=\"0\" />\n"
        "\t\t\t\t\t</vertex>\n"
        "\t\t\t\t</vertexbuffer>\n"
        "\t\t\t</geometry>\n"
        "\t\t</submesh>\n"
        "\t</submeshes>\n"
        "</mesh>\n";
    // FirstDifference gives an empty text for equal inputs; on failure it shows where the two
    // part, which is easier to read than two whole files.
    EXPECT_EQ(FirstDifference(expected, text), "");
    EXPECT_EQ(outcome, WriteOutcome::written);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshWriterTest, RealsAreTheHostsShortestText)
{
    struct Case {
        float value;
        const char* text;
    };
    // The texts are plain decimals without an exponent, even for 1e-7 and 100000000. One third is
    // cut to the digits a float needs, 0.33333334.
    const Case cases[] = {{0.1f, "0.1"}, {-2.5f, "-2.5"}, {1.0f / 3, "0.33333334"}, {1e-7f, "0.0000001"},
                          {123456.7f, "123456.7"}, {100000000.0f, "100000000"}};
    for (const Case& c : cases) {
        char scene[512];
        // Nine significant digits are enough to bring any float back unchanged, so the scene's
        // text does not alter the value under test.
        std::snprintf(scene, sizeof scene,
                      R"({"objects": [{"type": "polygon", "name": "Tri",
                          "points": [[%.9g, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]]}]})",
                      static_cast<double>(c.value));
        std::string text = Export(scene, "Tri");
        EXPECT_NE(text.find(std::string("<position x=\"") + c.text + "\" y=\"0\" z=\"0\" />"), std::string::npos)
            << c.text << "\n"
            << text;
    }
}

TEST_F(MeshWriterTest, UVExportSplitsTheSquareAndWritesATexcoordPerVertex)
{
    command.runParameters.exportUV = 1;
    std::string text = Export(kSquareScene, "Square");
    EXPECT_NE(text.find("<geometry vertexcount=\"6\">"), std::string::npos);
    EXPECT_NE(text.find("normals=\"false\" texture_coords=\"1\" texture_coords_dimensions_0=\"2\">\n"),
              std::string::npos);
    // The triangle (0, 2, 3) becomes (4, 5, 3): 0 and 2 were taken by the first triangle, while 3
    // was still free.
    EXPECT_EQ(LinesWith(text, "<face "),
              (std::vector<std::string>{"\t\t\t\t<face v1=\"0\" v2=\"1\" v3=\"2\" />",
                                        "\t\t\t\t<face v1=\"4\" v2=\"5\" v3=\"3\" />"}));
    // Listed by vertex and not by corner. Vertex 3 comes fourth with the second triangle's last
    // coordinate (0, 1), then follow the copies: vertex 4 with (0, 0.25) and vertex 5 with (1, 1).
    EXPECT_EQ(LinesWith(text, "<texcoord "),
              (std::vector<std::string>{
                  "\t\t\t\t\t\t<texcoord u=\"0\" v=\"0\" />", "\t\t\t\t\t\t<texcoord u=\"1\" v=\"0\" />",
                  "\t\t\t\t\t\t<texcoord u=\"1\" v=\"1\" />", "\t\t\t\t\t\t<texcoord u=\"0\" v=\"1\" />",
                  "\t\t\t\t\t\t<texcoord u=\"0\" v=\"0.25\" />", "\t\t\t\t\t\t<texcoord u=\"1\" v=\"1\" />"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshWriterTest, WithoutUVExportTheSquareKeepsFourVerticesAndNoTexcoords)
{
    std::string text = Export(kSquareScene, "Square");
    // Without texture coordinates nothing forces a split, so the diagonal's two points remain
    // shared between the triangles.
    EXPECT_NE(text.find("<geometry vertexcount=\"4\">"), std::string::npos);
    EXPECT_EQ(text.find("texcoord"), std::string::npos);
    EXPECT_EQ(text.find("texture_coords"), std::string::npos);
}

TEST_F(MeshWriterTest, UVExportWithoutUVWTagSaysSoAndWritesNoTexcoords)
{
    command.runParameters.exportUV = 1;
    std::string text = Export(kTriangleScene, "Tri");
    EXPECT_EQ(text.find("texcoord"), std::string::npos);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Object \"Tri\" has no UVW tag.\nUV coordinates can't be exported.");
    // The missing tag costs the mesh its texture coordinates, but not the file: the export goes on
    // and counts as written.
    EXPECT_EQ(outcome, WriteOutcome::written);
}

TEST_F(MeshWriterTest, NormalsComeBetweenPositionAndTexcoord)
{
    command.runParameters.exportUV = 1;
    command.runParameters.exportNormals = 1;
    std::string text = Export(kSquareScene, "Square");
    EXPECT_NE(text.find("<vertexbuffer positions=\"true\" normals=\"true\" texture_coords=\"1\""), std::string::npos);
    // Point 2 of the square, with the order of elements inside a vertex fixed as position, normal,
    // texcoord.
    const std::string vertex =
        "\t\t\t\t\t<vertex>\n"
        "\t\t\t\t\t\t<position x=\"1\" y=\"1\" z=\"0\" />\n"
        "\t\t\t\t\t\t<normal x=\"0\" y=\"0\" z=\"1\" />\n"
        "\t\t\t\t\t\t<texcoord u=\"1\" v=\"1\" />\n"
        "\t\t\t\t\t</vertex>\n";
    EXPECT_NE(text.find(vertex), std::string::npos) << text;
    // One normal for each of the 6 vertices of the split square, the two copies included.
    EXPECT_EQ(LinesWith(text, "<normal x=\"0\" y=\"0\" z=\"1\" />").size(), 6u);
}

TEST_F(MeshWriterTest, NullObjectWritesItsPolygonChildrenInOrderAndSkipsOthers)
{
    std::string text = Export(R"({"objects": [{"type": "null", "name": "Group", "children": [
        {"type": "polygon", "name": "A", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]]},
        {"type": "light", "name": "Lamp"},
        {"type": "polygon", "name": "B", "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
         "polygons": [[0, 1, 2, 3]]}]},
      {"type": "polygon", "name": "Sibling", "points": [[0, 0, 0], [2, 0, 0], [0, 2, 0]], "polygons": [[0, 1, 2]]}]})",
                              "Group");
    // A and B give a submesh each, in the order of the children; the light between them leaves no
    // empty one behind.
    EXPECT_EQ(LinesWith(text, "<submesh ").size(), 2u);
    EXPECT_EQ(LinesWith(text, "<geometry "),
              (std::vector<std::string>{"\t\t\t<geometry vertexcount=\"3\">", "\t\t\t<geometry vertexcount=\"4\">"}));
    // The quad of B is triangulated.
    EXPECT_NE(text.find("<faces count=\"2\">"), std::string::npos);
    // The coordinate 2 occurs in Sibling alone, so its absence shows that the export does not walk
    // on to the objects beside the chosen one.
    EXPECT_EQ(text.find("x=\"2\""), std::string::npos) << "the null's sibling is not written";
}

// A mesh without a submesh is none OGRE can load: no file is written, and
// an earlier one stays.
TEST_F(MeshWriterTest, NullObjectWithoutPolygonObjectsWritesNoFile)
{
    for (const char* scene : {R"({"objects": [{"type": "null", "name": "Empty"}]})",
                              R"({"objects": [{"type": "null", "name": "Empty", "children": [
                                  {"type": "null", "children": [{"type": "bone", "name": "Root"}]},
                                  {"type": "light"}]}]})"}) {
        // Run with and without the skeleton, because the second scene does hold a bone: bones
        // alone must not bring about a file either.
        for (LONG skeleton : {0, 1}) {
            command.runParameters.exportSkeleton = skeleton;
            testing_support::WriteFile(folder / "Cube.mesh.xml", "keep me");
            document = SceneFromJson(scene);
            path = folder / "Cube.mesh.xml";
            Filename name(path.c_str());
            // Called directly and not through Export, which would check the kept text "keep me" as
            // if it were a mesh.
            EXPECT_EQ(command.WriteMeshXMLFile(document->GetFirstObject(), document.get(), &name),
                      WriteOutcome::skipped);
            EXPECT_EQ(ReadFile(path), "keep me") << scene;
            EXPECT_TRUE(ui.messages.empty());
        }
    }
}

// A polygon object of four points with three weight maps and a tag of
// another type carrying a weight map's name, and bones below it.
std::string RiggedScene(const std::string& bones)
{
    // The bones are pasted into the children list as JSON, separated by commas. The closing text
    // ends, in turn, the children, the body, the list of objects and the scene.
    return R"({"objects": [{"type": "polygon", "name": "Body",
      "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2, 3]],
      "tags": [
        {"type": "vertexmap", "name": "Arm", "values": [1, 0.5, 0, 0.25]},
        {"type": 5600, "name": "Leg"},
        {"type": "vertexmap", "name": "Leg", "values": [0, 0, 1, 0.75]},
        {"type": "vertexmap", "name": "Unused", "values": [1, 1, 1, 1]}],
      "children": [)" +
           bones + "]}]}";
}

// An assignment for each weight other than 0: a zero weight moves nothing.
TEST_F(MeshWriterTest, BoneAssignmentsFollowTheRestrictionTagsNames)
{
    command.runParameters.exportSkeleton = 1;
    std::string text = Export(RiggedScene(R"(
        {"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}], "children": [
          {"type": "bone", "name": "Tip", "tags": [{"type": "restriction", "names": ["", "Leg", "Missing"]}]}]})"),
                              "Body");
    // Root has index 0 and takes "Arm", whose weight at vertex 2 is 0 and gives no line. Tip has
    // index 1 and takes "Leg", with weights at vertices 2 and 3. The empty name and "Missing"
    // match no map and are passed over without a message; "Unused" is named by no bone.
    const std::string expected =
        "\t\t\t<boneassignments>\n"
        "\t\t\t\t<vertexboneassignment vertexindex=\"0\" boneindex=\"0\" weight=\"1\" />\n"
        "\t\t\t\t<vertexboneassignment vertexindex=\"1\" boneindex=\"0\" weight=\"0.5\" />\n"
        "\t\t\t\t<vertexboneassignment vertexindex=\"3\" boneindex=\"0\" weight=\"0.25\" />\n"
        "\t\t\t\t<vertexboneassignment vertexindex=\"2\" boneindex=\"1\" weight=\"1\" />\n"
        "\t\t\t\t<vertexboneassignment vertexindex=\"3\" boneindex=\"1\" weight=\"0.75\" />\n"
        "\t\t\t</boneassignments>\n"
        "\t\t</submesh>\n"
        "\t</submeshes>\n"
        "\t<skeletonlink name=\"Cube.skeleton\" />\n"
        "</mesh>\n";
    // Only the end of the file is compared. Without this check a shorter text would make the
    // subtraction wrap around and substr throw.
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(FirstDifference(expected, text.substr(text.size() - expected.size())), "");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(command.runParameters.exportSkeleton, 1);
}

// Every map a bone's names find counts: name by name, and for one name each
// vertex map of that name in tag order, however many maps the mesh has.
TEST_F(MeshWriterTest, BoneAssignmentsTakeEveryMapOfEachNameInOrder)
{
    command.runParameters.exportSkeleton = 1;
    std::string text = Export(R"({"objects": [{"type": "polygon", "name": "Body",
      "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
      "tags": [
        {"type": "vertexmap", "name": "Leg", "values": [0.5, 0.5, 0.5]},
        {"type": "vertexmap", "name": "Arm", "values": [1, 1, 1]},
        {"type": "vertexmap", "name": "Other", "values": [0.125, 0.125, 0.125]},
        {"type": "vertexmap", "name": "Arm", "values": [0.25, 0.25, 0.25]}],
      "children": [{"type": "bone", "name": "B", "tags": [{"type": "restriction", "names": ["Arm", "Leg", "Arm"]}]}]}]})",
                              "Body");
    std::vector<std::string> weights;
    const std::string key = "vertexindex=\"0\" boneindex=\"0\" weight=\"";
    // Vertex 0 alone is followed, which gives one weight for each map taken, in the order of
    // writing.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        std::size_t begin = at + key.size();
        weights.push_back(text.substr(begin, text.find('"', begin) - begin));
    }
    // The names are "Arm", "Leg", "Arm". "Arm" finds the maps with 1 and 0.25, "Leg" the one with
    // 0.5, and the repeated "Arm" finds both of its maps again. Repeats are neither merged nor
    // dropped, and "Other" does not appear.
    EXPECT_EQ(weights, (std::vector<std::string>{"1", "0.25", "0.5", "1", "0.25"}));
}

TEST_F(MeshWriterTest, BoneAssignmentsOfTheSplitMeshCoverTheCopiedPoints)
{
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportUV = 1;
    std::string text = Export(RiggedScene(R"(
        {"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}]})"),
                              "Body");
    // The quad becomes (0, 1, 2) and (4, 5, 3): points 4 and 5 copy 0 and 2,
    // whose weight 0 gives no assignment.
    EXPECT_NE(text.find("vertexindex=\"4\" boneindex=\"0\" weight=\"1\""), std::string::npos);
    EXPECT_EQ(text.find("vertexindex=\"5\""), std::string::npos);
    // Vertices 0, 1 and 3 with their own weights and vertex 4 as the copy of 0, which makes four;
    // vertices 2 and 5 have the weight 0.
    EXPECT_EQ(LinesWith(text, "<vertexboneassignment ").size(), 4u);
}

TEST_F(MeshWriterTest, BoneWithoutRestrictionTagSwitchesSkeletonExportOff)
{
    command.runParameters.exportSkeleton = 1;
    std::string text = Export(RiggedScene(R"(
        {"type": "bone", "name": "First", "tags": [{"type": "restriction", "names": ["Arm"]}]},
        {"type": "bone", "name": "Bare"},
        {"type": "bone", "name": "Third", "tags": [{"type": "restriction", "names": ["Leg"]}]})"),
                              "Body");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "There is no restriction tag assigned to \"Bare\". Skeleton won't be exported.");
    // The writer changes the caller's option itself, and the change outlasts the call. Tests that
    // export several times set the option again before each run.
    EXPECT_EQ(command.runParameters.exportSkeleton, 0);
    EXPECT_EQ(LinesWith(text, "boneindex=\"0\"").size(), 3u);
    EXPECT_EQ(LinesWith(text, "boneindex=\"1\"").size(), 0u);
    // The bone without a tag still uses up index 1, so "Third" is number 2. The assignments of the
    // other bones are written even so; what is dropped is the link to the skeleton.
    EXPECT_EQ(LinesWith(text, "boneindex=\"2\"").size(), 2u);
    EXPECT_EQ(text.find("skeletonlink"), std::string::npos);
}

TEST_F(MeshWriterTest, SkeletonLinkWhenTheFilesBoneTreeHasBones)
{
    struct Case {
        const char* name;
        std::string scene;
        const char* object;
        bool link;
    };
    // The link depends on the bones that belong to the file's meshes, not on whether a bone exists
    // somewhere below the object. In the third case substr cuts off the opening of the rigged
    // scene, so that its body becomes a child of the group, and the brackets left at its end close
    // the group.
    const Case cases[] = {
        {"polygon object with a bone",
         RiggedScene(R"({"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}]})"),
         "Body", true},
        {"polygon object without bones", kTriangleScene, "Tri", false},
        {"null object whose bones lie below its polygon child",
         R"({"objects": [{"type": "null", "name": "Group", "children": [)" +
             RiggedScene(R"({"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}]})")
                 .substr(std::string(R"({"objects": [)").size()) +
             "]}",
         "Group", true},
        {"null object whose bones lie below a null without polygon objects",
         R"({"objects": [{"type": "null", "name": "Group", "children": [
             {"type": "polygon", "name": "Part", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]]},
             {"type": "null", "children": [{"type": "bone", "name": "Root",
               "tags": [{"type": "restriction", "names": ["Arm"]}]}]}]}]})",
         "Group", false},
    };
    for (const Case& c : cases) {
        // Set again for each case, as the writer can turn it off; the last check of the loop shows
        // that here it did not.
        command.runParameters.exportSkeleton = 1;
        std::string text = Export(c.scene, c.object);
        EXPECT_EQ(text.find("\t<skeletonlink name=\"Cube.skeleton\" />\n") != std::string::npos, c.link) << c.name;
        EXPECT_EQ(command.runParameters.exportSkeleton, 1) << c.name;
    }
}

// Per submesh, its assignments as "vertex:bone:weight" joined by spaces.
std::vector<std::string> AssignmentsPerSubmesh(const std::string& text)
{
    std::vector<std::string> submeshes;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A submesh line opens a new entry and the assignments after it are added to that entry. A
        // submesh without assignments stays in the list as an empty string, so positions in the
        // result match those in the file.
        if (line.find("<submesh ") != std::string::npos)
            submeshes.emplace_back();
        const auto value = [&](const std::string& attribute) {
            // Skips the attribute's name and the two characters =" after it. The line must contain
            // the attribute, since a failed search is not handled.
            const std::size_t start = line.find(attribute + "=\"") + attribute.size() + 2;
            return line.substr(start, line.find('"', start) - start);
        };
        if (line.find("<vertexboneassignment ") != std::string::npos)
            submeshes.back() += (submeshes.back().empty() ? "" : " ") + value("vertexindex") + ":" +
                                value("boneindex") + ":" + value("weight");
    }
    return submeshes;
}

// A triangle with a weight map "Arm", as a JSON object with its children.
std::string ArmTriangle(const char* name, const std::string& children = "")
{
    // The weights 1, 0.5 and 0.25 are all different from 0, so each map taken by a bone gives
    // three assignments, and their values show that the map was used.
    return std::string(R"({"type": "polygon", "name": ")") + name +
           R"(", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
       "tags": [{"type": "vertexmap", "name": "Arm", "values": [1, 0.5, 0.25]}], "children": [)" +
           children + "]}";
}

std::string ArmBone(const char* name, const std::string& children = "")
{
    // Each bone made here names "Arm", the same map name that each triangle carries. Which bones
    // weight which mesh can then follow only from their places in the tree.
    return std::string(R"({"type": "bone", "name": ")") + name +
           R"(", "tags": [{"type": "restriction", "names": ["Arm"]}], "children": [)" + children + "]}";
}

// One bone tree numbers the assignments of every submesh of a file.
TEST_F(MeshWriterTest, EverySubmeshIsWeightedInTheFilesOneBoneNumbering)
{
    struct Case {
        const char* name;
        std::string object;
        std::vector<std::string> assignments;
    };
    // In the third case Sword hangs below Hand, bone 1, and gets the weight 1 for it at each
    // vertex; its own map "Arm" is not used. In the fourth, Inner is met first and becomes bone 0
    // and Outer bone 1, although the outer mesh's submesh is written first. Child takes both,
    // while the outer mesh takes Outer only.
    const Case cases[] = {
        {"each child weighted by its own bones, not its sibling's of the same name",
         R"({"type": "null", "name": "Group", "children": [)" + ArmTriangle("A", ArmBone("RootA")) + "," +
             ArmTriangle("B", ArmBone("RootB")) + "]}",
         {"0:0:1 1:0:0.5 2:0:0.25", "0:1:1 1:1:0.5 2:1:0.25"}},
        {"bones beside the mesh weight it",
         R"({"type": "null", "name": "Group", "children": [)" + ArmTriangle("A") + "," + ArmBone("Root") + "]}",
         {"0:0:1 1:0:0.5 2:0:0.25"}},
        {"a polygon object below a bone is its rigid part",
         ArmTriangle("Group", ArmBone("Root", ArmBone("Hand", ArmTriangle("Sword")))),
         {"0:0:1 1:0:0.5 2:0:0.25 0:1:1 1:1:0.5 2:1:0.25", "0:1:1 1:1:1 2:1:1"}},
        {"bones below a polygon child are numbered where the walk meets them, and weight that child only",
         ArmTriangle("Group", ArmTriangle("Child", ArmBone("Inner")) + "," + ArmBone("Outer")),
         {"0:1:1 1:1:0.5 2:1:0.25", "0:0:1 1:0:0.5 2:0:0.25 0:1:1 1:1:0.5 2:1:0.25"}},
    };
    for (const Case& c : cases) {
        command.runParameters.exportSkeleton = 1;
        std::string text = Export(R"({"objects": [)" + c.object + "]}", "Group");
        EXPECT_EQ(AssignmentsPerSubmesh(text), c.assignments) << c.name;
        EXPECT_NE(text.find("<skeletonlink "), std::string::npos) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
}

// The first material's name holds the characters that need escaping in an attribute and, through
// the JSON escape, a line break. The bone's tag names a map that does not exist, so the link can
// be checked without assignments.
const char* const kNamedScene = R"({"materials": [{"name": "Tom & \"Jerry\" <3>\nnext"}, {"name": "Plain_Steel-2"}],
  "objects": [{"type": "polygon", "name": "Body",
    "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
    "tags": [{"type": "texture", "material": "Tom & \"Jerry\" <3>\nnext"}],
    "children": [{"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["None"]}]}]},
  {"type": "polygon", "name": "Plain", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
    "tags": [{"type": "texture", "material": "Plain_Steel-2"}]},
  {"type": "polygon", "name": "Bare", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]]}]})";

TEST_F(MeshWriterTest, NamesFromTheSceneAreEscapedInAttributes)
{
    command.runParameters.includeMaterialName = 1;
    command.runParameters.exportSkeleton = 1;
    // The link's name is made from the file's name, with .mesh.xml replaced by .skeleton, so an &
    // in the file name has to be escaped there as well. The line break in the material's name
    // comes out as U+FFFD.
    std::string text = Export(kNamedScene, "Body", "A&B.mesh.xml");
    EXPECT_NE(text.find("\t\t<submesh material=\"Tom &amp; &quot;Jerry&quot; &lt;3&gt;\xEF\xBF\xBDnext\" "
                        "usesharedvertices=\"false\" use32bitindexes=\"false\" operationtype=\"triangle_list\">\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t<skeletonlink name=\"A&amp;B.skeleton\" />\n"), std::string::npos);
}

TEST_F(MeshWriterTest, MaterialNameLineOnlyWithANamedMaterial)
{
    command.runParameters.includeMaterialName = 1;
    std::string text = Export(kNamedScene, "Plain");
    EXPECT_NE(text.find("\t\t<submesh material=\"Plain_Steel-2\" usesharedvertices=\"false\""), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());

    text = Export(kNamedScene, "Bare");
    // Without a texture tag the attribute is left out altogether and not written as an empty name.
    EXPECT_NE(text.find("\t\t<submesh usesharedvertices=\"false\""), std::string::npos);
    // The message list was still empty after the first export, so this one message belongs to the
    // second.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Object \"Bare\" has no texture tag.\nTexture name can't be exported.");
}

// Submeshes naming one material become one: the later ones' vertices follow
// the earlier ones', and their faces and assignments count from there.
TEST_F(MeshWriterTest, SubmeshesOfOneMaterialAreMergedWhenMaterialNamesAreWritten)
{
    const std::string scene = R"({"materials": [{"name": "Steel"}, {"name": "Wood"}], "objects": [
      {"type": "null", "name": "Group", "children": [
        {"type": "polygon", "name": "A", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]],
         "tags": [{"type": "texture", "material": "Steel"}, {"type": "vertexmap", "name": "W", "values": [1, 0.5, 0]}],
         "children": [{"type": "bone", "name": "RA", "tags": [{"type": "restriction", "names": ["W"]}]}]},
        {"type": "polygon", "name": "B", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 2, 1]],
         "tags": [{"type": "texture", "material": "Wood"}]},
        {"type": "polygon", "name": "C", "position": [2, 0, 0],
         "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2, 3]],
         "tags": [{"type": "texture", "material": "Steel"}, {"type": "vertexmap", "name": "W", "values": [0.25, 1, 1, 1]}],
         "children": [{"type": "bone", "name": "RC", "tags": [{"type": "restriction", "names": ["W"]}]}]}]}]})";
    // With the skeleton on, the test also covers the assignments, whose vertex numbers have to
    // move together with the faces.
    command.runParameters.exportSkeleton = 1;
    command.runParameters.includeMaterialName = 1;
    std::string text = Export(scene, "Group");
    EXPECT_EQ(LinesWith(text, "<submesh "),
              (std::vector<std::string>{
                  "\t\t<submesh material=\"Steel\" usesharedvertices=\"false\" use32bitindexes=\"false\" "
                  "operationtype=\"triangle_list\">",
                  "\t\t<submesh material=\"Wood\" usesharedvertices=\"false\" use32bitindexes=\"false\" "
                  "operationtype=\"triangle_list\">"}));
    // Steel has A's one triangle and the two from C's quad. The merged submesh stands at A's
    // place, ahead of Wood, although C is the last child.
    EXPECT_EQ(LinesWith(text, "<faces "),
              (std::vector<std::string>{"\t\t\t<faces count=\"3\">", "\t\t\t<faces count=\"1\">"}));
    // C's triangles (0, 1, 2) and (0, 2, 3) are moved up by A's 3 vertices to (3, 4, 5) and (3, 5,
    // 6). B's face keeps its own numbers, since nothing is merged into it.
    EXPECT_EQ(LinesWith(text, "<face "),
              (std::vector<std::string>{"\t\t\t\t<face v1=\"0\" v2=\"1\" v3=\"2\" />",
                                        "\t\t\t\t<face v1=\"3\" v2=\"4\" v3=\"5\" />",
                                        "\t\t\t\t<face v1=\"3\" v2=\"5\" v3=\"6\" />",
                                        "\t\t\t\t<face v1=\"0\" v2=\"2\" v3=\"1\" />"}));
    EXPECT_EQ(LinesWith(text, "<geometry "), (std::vector<std::string>{"\t\t\t<geometry vertexcount=\"7\">",
                                                                      "\t\t\t<geometry vertexcount=\"3\">"}));
    // C's corner (1, 1, 0) is moved by its position (2, 0, 0) to (3, 1, 0).
    EXPECT_EQ(LinesWith(text, "<position x=\"3\" y=\"1\" z=\"0\" />").size(), 1u) << "C's points lie at its place";
    // RA is bone 0 and RC bone 1. C's weights for vertices 0 to 3 now stand at 3 to 6; A's vertex
    // 2 has the weight 0 and is missing.
    EXPECT_EQ(AssignmentsPerSubmesh(text),
              (std::vector<std::string>{"0:0:1 1:0:0.5 3:1:0.25 4:1:1 5:1:1 6:1:1", ""}));

    // Without material names every object is a submesh of its own.
    command.runParameters.includeMaterialName = 0;
    text = Export(scene, "Group");
    EXPECT_EQ(LinesWith(text, "<submesh ").size(), 3u);
    // Unmerged, C counts its vertices from 0 again, while its bone remains number 1, because bones
    // are numbered for the whole file.
    EXPECT_EQ(AssignmentsPerSubmesh(text),
              (std::vector<std::string>{"0:0:1 1:0:0.5", "", "0:1:0.25 1:1:1 2:1:1 3:1:1"}));
}

// Bytes that are not UTF-8 (a Latin-1 name) become U+FFFD, one each, so the
// file stays XML; well-formed text of any script stays as it is.
TEST_F(MeshWriterTest, NamesThatAreNotUtf8AreRepairedByteByByte)
{
    struct Case {
        const char* name;
        const char* written;
    };
    // A cut sequence such as E7 AB gives two replacement characters, one for each byte. Overlong
    // forms and surrogates follow the three-byte or two-byte length they have in the input. EF BF
    // BE is well-formed UTF-8 for U+FFFE, but XML 1.0 does not allow that character, so its three
    // bytes are replaced too.
    const Case cases[] = {
        {"Caf\xE9 cr\xE8me", "Caf\xEF\xBF\xBD cr\xEF\xBF\xBDme"},
        {"\xC3\xA9t\xC3\xA9 \xE7\xAB\x8B \xF0\x9F\x99\x82", "\xC3\xA9t\xC3\xA9 \xE7\xAB\x8B \xF0\x9F\x99\x82"},
        {"cut \xE7\xAB", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF, surrogate \xED\xA0\x80", "overlong \xEF\xBF\xBD\xEF\xBF\xBD, surrogate "
                                                    "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"not XML \xEF\xBF\xBE", "not XML \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        document = SceneFromJson(kTriangleScene);
        BaseMaterial* material = BaseMaterial::Alloc();
        material->SetName(String(c.name));
        // The material is handed to the document and the tag to the object, so neither is freed
        // here. The material is given to the tag by pointer and has to live as long as the scene.
        document->InsertMaterial(material);
        TextureTag* tag = TextureTag::Alloc();
        tag->SetMaterial(material);
        document->GetFirstObject()->InsertTag(tag);
        command.runParameters.includeMaterialName = 1;
        path = folder / "Cube.mesh.xml";
        Filename name(path.c_str());
        ASSERT_EQ(command.WriteMeshXMLFile(document->GetFirstObject(), document.get(), &name), WriteOutcome::written);
        for (const std::string& problem : MeshProblems(path))
            ADD_FAILURE() << c.name << ": " << problem;
        // The closing quote is part of the searched text, so extra bytes after the name would be
        // noticed as well.
        EXPECT_NE(ReadFile(path).find(std::string("material=\"") + c.written + "\""), std::string::npos) << c.name;
    }
}

TEST_F(MeshWriterTest, SubmeshesBeyondSixteenBitIndicesUseThirtyTwoBitIndices)
{
    struct Case {
        LONG points;
        const char* wide;
    };
    // 65536 points have the indices 0 to 65535, and the last still fits into 16 bits. One point
    // more brings the index 65536, which does not. The number of points decides here, with the
    // second argument of TriangleSoup the same in both cases.
    for (const Case& c : {Case{65536, "false"}, Case{65537, "true"}}) {
        host::DocumentPtr doc = TriangleSoup(c.points, 100, SoupWinding::ascending);
        path = folder / "Soup.mesh.xml";
        Filename name(path.c_str());
        ASSERT_EQ(command.WriteMeshXMLFile(doc->GetFirstObject(), doc.get(), &name), WriteOutcome::written);
        std::string text = ReadFile(path);
        EXPECT_NE(text.find(std::string("use32bitindexes=\"") + c.wide + "\""), std::string::npos) << c.points;
        EXPECT_TRUE(MeshProblems(path).empty()) << c.points;
    }
}

// One scene with something for each option: texture coordinates, a material, a weight map, a phong
// tag, two bones and a pose with its track. The track's middle key lies at 10.5, between two whole
// frames.
const char* const kFullRigScene = R"({"materials": [{"name": "Skin"}], "objects": [{"type": "polygon", "name": "Body",
  "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2, 3]],
  "tags": [{"type": "uvw", "uv": [[[0, 0], [1, 0], [1, 1], [0, 1]]]}, {"type": "texture", "material": "Skin"},
           {"type": "vertexmap", "name": "Arm", "values": [1, 0.5, 0, 0.25]}, {"type": "phong", "angle": 0.5},
           {"type": "posemorph", "targets": [{"name": "Smile", "points": [[0, 0, 0], [0, 0, 0], [0, 0.5, 0], [0, 0, 0]],
             "normals": [[[0, 0, 0], [0, 0, 0], [0, 0.5, 0], [0, 0, 0]]],
             "track": [{"frame": 0, "value": 0}, {"frame": 10.5, "value": 1}, {"frame": 20, "value": 0}]}]}],
  "children": [{"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}],
    "children": [{"type": "bone", "name": "Tip", "tags": [{"type": "restriction", "names": ["Arm"]}]}]}]}]})";

// OGRE skins into a copy of the buffer of positions and normals that holds
// nothing else: with a skeleton the texture coordinates go into a buffer of
// their own, vertex for vertex; without one, they stay in the one buffer.
TEST_F(MeshWriterTest, WithASkeletonTexcoordsHaveAVertexBufferOfTheirOwn)
{
    command.runParameters.exportUV = 1;
    command.runParameters.exportNormals = 1;
    for (int skeleton : {1, 0}) {
        SCOPED_TRACE(skeleton);
        command.runParameters.exportSkeleton = skeleton;
        std::string text = Export(kFullRigScene, "Body");
        // The quad is split into 6 vertices in both runs; what changes is how their data is spread
        // over the buffers.
        const std::vector<std::string> buffers =
            skeleton ? std::vector<std::string>{"\t\t\t\t<vertexbuffer positions=\"true\" normals=\"true\">",
                                                "\t\t\t\t<vertexbuffer texture_coords=\"1\" "
                                                "texture_coords_dimensions_0=\"2\">"}
                     : std::vector<std::string>{"\t\t\t\t<vertexbuffer positions=\"true\" normals=\"true\" "
                                                "texture_coords=\"1\" texture_coords_dimensions_0=\"2\">"};
        EXPECT_EQ(LinesWith(text, "<vertexbuffer "), buffers);
        const std::size_t texcoords = text.find("<texcoord ");
        ASSERT_NE(texcoords, std::string::npos) << text;
        // With separate buffers the last position stands before the first texcoord. In a single
        // buffer the two alternate from vertex to vertex, so later positions follow the first
        // texcoord.
        EXPECT_EQ(text.rfind("<position ") < texcoords, skeleton == 1) << text;
        EXPECT_EQ(LinesWith(text, "<texcoord ").size(), 6u);
        // Each buffer lists all 6 vertices again, so two buffers give 12 vertex elements.
        EXPECT_EQ(LinesWith(text, "<vertex>").size(), skeleton ? 12u : 6u);
    }
}

// With poses, the positions stand alone in their buffer and the normals in
// one of their own: OGRE 1.12 animates poses in copies of both, and throws
// where it would blend the poses' normals in the buffer of the positions.
TEST_F(MeshWriterTest, WithPosesPositionsAndNormalsHaveBuffersOfTheirOwn)
{
    command.runParameters.exportUV = 1;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportPoses = 1;
    for (int skeleton : {1, 0}) {
        SCOPED_TRACE(skeleton);
        command.runParameters.exportSkeleton = skeleton;
        const std::string text = Export(kFullRigScene, "Body");
        // The same three buffers are expected with and without a skeleton: once there are poses,
        // the skeleton no longer changes the layout.
        EXPECT_EQ(LinesWith(text, "<vertexbuffer "),
                  (std::vector<std::string>{"\t\t\t\t<vertexbuffer positions=\"true\" normals=\"false\">",
                                            "\t\t\t\t<vertexbuffer normals=\"true\">",
                                            "\t\t\t\t<vertexbuffer texture_coords=\"1\" "
                                            "texture_coords_dimensions_0=\"2\">"}));
        // 6 vertices in each of the three buffers.
        EXPECT_EQ(LinesWith(text, "<vertex>").size(), 18u);
    }
}

class MeshWriterFaultTest : public MeshWriterTest {
protected:
    void SetUp() override
    {
        // Nearly every option is on, so that a run passes through as many of the writer's stages,
        // and their allocations, as possible. The end frame 20 is also the last key of the pose's
        // track.
        command.runParameters.exportSkeleton = 1;
        command.runParameters.exportUV = 1;
        command.runParameters.exportNormals = 1;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.exportPoses = 1;
        command.runParameters.sourceKeys = 1;
        command.runParameters.reduceKeys = 1;
        command.runParameters.reduceTolerance = 0.01f;
        command.runParameters.endFrame = 20;
        // Loaded once, before a fault is armed, and then exported again and again. This relies on
        // the writer leaving the scene as it was.
        document = SceneFromJson(kFullRigScene);
        ASSERT_TRUE(document);
        path = folder / "Body.mesh.xml";
        testing_support::WriteFile(path, "previous export");
    }
    void TearDown() override { host::ResetFaults(); }

    // Each time over the earlier file: an allocation the writer gets by
    // without leaves the file it writes with all memory.
    WriteOutcome WriteWithFault(host::Fault fault, std::uint64_t n)
    {
        // The order matters: the earlier file and the message list are prepared first, then the
        // counters start at zero, and the fault is armed last. The nth operation is thus counted
        // from the start of this run.
        testing_support::WriteFile(path, "previous export");
        ui.messages.clear();
        host::ResetFaults();
        host::FailNth(fault, n);
        Filename name(path.c_str());
        WriteOutcome result = command.WriteMeshXMLFile(document->GetFirstObject(), document.get(), &name);
        // Read before the counters are reset. If fewer than n operations took place, the fault did
        // not strike and the run was an undisturbed one.
        fired = host::Count(fault) >= n;
        host::ResetFaults();
        // A failed run may have switched the option off; without this line the following runs
        // would skip the skeleton's part unnoticed.
        command.runParameters.exportSkeleton = 1;
        return result;
    }

    bool fired = false;
};

TEST_F(MeshWriterFaultTest, FailedWriteLeavesThePreviousFileAndSaysSo)
{
    EXPECT_EQ(WriteWithFault(host::Fault::fileWrite, 1), WriteOutcome::failed);
    EXPECT_EQ(ReadFile(path), "previous export");
    // The text is left open here: what counts is that a failure does not pass in silence.
    EXPECT_FALSE(ui.messages.empty());
}

// With every way of making the vertices: per point, shared, split where
// hard edges part the corners, both; and poses, their weights at the
// source's keys and reduced.
TEST_F(MeshWriterFaultTest, EveryFailedAllocationIsReportedAndNeverCalledWritten)
{
    struct Options {
        LONG share, hardEdges, uv;
    };
    for (Options options : {Options{0, 0, 1}, Options{1, 0, 1}, Options{0, 1, 0}, Options{0, 1, 1}, Options{1, 1, 1}}) {
        SCOPED_TRACE("share " + std::to_string(options.share) + ", hard edges " + std::to_string(options.hardEdges) +
                     ", uv " + std::to_string(options.uv));
        command.runParameters.shareVertices = options.share;
        command.runParameters.keepHardEdges = options.hardEdges;
        command.runParameters.exportUV = options.uv;
        // There is no fixed upper bound. Each round fails the next allocation, until n is larger
        // than the number a run makes; that run must succeed, and it ends the loop.
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            WriteOutcome result = WriteWithFault(host::Fault::allocation, n);
            if (!fired) {
                EXPECT_EQ(result, WriteOutcome::written);
                break;
            }
            // Messages and outcome have to agree: a run that reports success says nothing, and one
            // that does not succeed gives at least one message. A failed allocation may still end
            // in a written file if the writer can do without it.
            if (result == WriteOutcome::written)
                EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
            else
                EXPECT_FALSE(ui.messages.empty());
            // The earlier text is no mesh and would be reported as a problem, so it is exempt.
            // Whatever else stands at the path has to be a complete, valid mesh.
            for (const std::string& problem : MeshProblems(path))
                if (ReadFile(path) != "previous export")
                    ADD_FAILURE() << problem;
        }
    }
}

// The triangulation's own allocation failing, among all the run makes: the
// object is named, its polygons are never written as triangles, and the
// earlier file stays.
TEST_F(MeshWriterFaultTest, FailedTriangulationIsNamedAndNeverWritten)
{
    // The whole list is compared, so the search stops at a run in which this was the one message
    // given.
    const std::vector<std::string> named{"Object \"Body\" could not be triangulated.\nIts mesh can't be exported."};
    bool met = false;
    for (std::uint64_t n = 1; !met; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        WriteOutcome result = WriteWithFault(host::Fault::allocation, n);
        // Also ends the loop: once n exceeds the number of allocations, no fault strikes any more
        // and the message could not appear.
        ASSERT_TRUE(fired) << "no failed allocation reached the triangulation";
        met = ui.messages == named;
        if (met) {
            EXPECT_EQ(result, WriteOutcome::failed);
            EXPECT_EQ(ReadFile(path), "previous export");
        }
    }
}

}  // namespace
