// What Umbrix writes, checked by its consumer: OgreXMLConverter turns the
// files into OGRE's binary formats, and OGRE's own serializers read them
// back; the animated skeleton posed by OGRE must match the host's poses.
#include <gtest/gtest.h>

#include <cmath>

#include <OgreMatrix3.h>
#include <OgreSubMesh.h>

#include "export_checks.h"
#include "exporter.h"
#include "ogre_support.h"
#include "test_support.h"
#include "triangle_soup.h"

namespace {

using testing_support::SceneFromJson;
using testing_support::SoupWinding;
using testing_support::TriangleSoup;

// The same bound is applied to a distance between bone positions and to an angle between
// orientations, so changing it loosens or tightens both checks.
constexpr float kPoseTolerance = 1e-4f;

// Shared fixture for the skeleton and mesh tests. A test sets command.runParameters first, then
// calls WriteMesh or WriteSkeleton, which export to the temporary folder, check the XML and
// convert it. The returned path goes to the OGRE loaders. GoogleTest builds a new fixture for each
// test, so parameters set in one never carry over to another.
class OgreRoundTripTest : public ::testing::Test {
protected:
    // Writes, checks and converts one file; the binary's path, or "".
    std::string Converted(WriteOutcome outcome, const std::string& xmlPath)
    {
        // An ASSERT macro can't be used here because it returns void from a function that returns
        // a string. The failure is recorded and conversion is still attempted, so callers must
        // test the returned path for being empty themselves.
        EXPECT_EQ(outcome, WriteOutcome::written) << xmlPath;
        return ogre_support::ConvertedBinary(xmlPath);
    }

    // The XML is checked before the converter runs, so a malformed file is reported with its own
    // list of problems and not merely as a failed conversion. Those problems don't stop the test;
    // only the caller's check for an empty path does.
    std::string WriteMesh(BaseObject* object, BaseDocument* doc, const std::string& fileName)
    {
        std::string path = folder / fileName;
        Filename name(path.c_str());
        WriteOutcome outcome = command.WriteMeshXMLFile(object, doc, &name);
        for (const std::string& problem : testing_support::MeshProblems(path))
            ADD_FAILURE() << problem;
        return Converted(outcome, path);
    }

    std::string WriteSkeleton(BaseObject* object, BaseDocument* doc, const std::string& fileName)
    {
        std::string path = folder / fileName;
        Filename name(path.c_str());
        WriteOutcome outcome = command.WriteSkeletonXMLFile(object, doc, &name);
        for (const std::string& problem : testing_support::SkeletonProblems(path))
            ADD_FAILURE() << problem;
        return Converted(outcome, path);
    }

    // Members are built in this order and destroyed in reverse, so the UI and the folder exist
    // before the command and outlive it.
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
};

// The orientation of a host matrix's normalised axes.
Ogre::Quaternion OrientationOf(const Matrix& m)
{
    // Normalising drops any scale from the axes, since a quaternion can be taken only from a pure
    // rotation matrix.
    auto unit = [](const Vector& v) { return Ogre::Vector3(v.x, v.y, v.z).normalisedCopy(); };
    Ogre::Matrix3 rotation;
    // FromAxes stores the three axes as the matrix's columns, which is how OGRE's matrices hold a
    // rotated basis.
    rotation.FromAxes(unit(m.v1), unit(m.v2), unit(m.v3));
    return Ogre::Quaternion(rotation);
}

// A chain of three bones below a triangle, turned in their rest placement
// (Mid by half a turn) and animated in rotation and position; Root and Mid
// start away from their rest, so every keyframe is relative to a bind pose
// other than the first pose. Tip rests until frame 10 and Mid from frame 25
// on, where OGRE's interpolation needs the keyframes that end those rests.
const char* const kBoneChainScene = R"({"fps": 30, "length": 1, "objects": [{"type": "polygon", "name": "Body",
  "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]], "children": [
    {"type": "bone", "name": "Root", "position": [0, 1, 0], "rotation": [-0.4, 0.1, 0.7], "tracks": {
      "rotation": [{"frame": 0, "value": [0.3, 0.2, 0.1]}, {"frame": 30, "value": [1.2, -0.4, 0.6]}]},
     "children": [
      {"type": "bone", "name": "Mid", "position": [0.3, 1.5, 0], "rotation": [3.14159265, 0, 0], "tracks": {
        "position": [{"frame": 0, "value": [0, 2, 0]}, {"frame": 20, "value": [0.5, 2.5, -1]}],
        "rotation": [{"frame": 0, "value": [2.9, 0.2, 0]}, {"frame": 24.5, "value": [2.5, 0.7, 0]}]},
       "children": [
        {"type": "bone", "name": "Tip", "position": [0, 1.5, 0], "rotation": [0, 0.5, 0], "tracks": {
          "rotation": [{"frame": 10.5, "value": [0, 0.5, 0]}, {"frame": 25, "value": [0, -0.5, 1.0]}]}}]}]}]}]})";

// Exports one animation over the whole second of the scene, then compares OGRE's interpolated pose
// with the host's at chosen frames. Both sides are read relative to the parent bone, so an error
// in Root doesn't also show up in Mid and Tip.
TEST_F(OgreRoundTripTest, OgrePosesTheAnimatedChainAsTheHostDoes)
{
    host::DocumentPtr doc = SceneFromJson(kBoneChainScene);
    ASSERT_TRUE(doc);
    command.runParameters.exportSkeleton = 1;
    command.runParameters.animationName = "Move";
    command.runParameters.startFrame = 0;
    command.runParameters.endFrame = 30;
    BaseObject* body = doc->GetFirstObject();
    std::string binary = WriteSkeleton(body, doc.get(), "Body.skeleton.xml");
    ASSERT_FALSE(binary.empty());
    std::string error;
    Ogre::SkeletonPtr skeleton = ogre_support::LoadSkeleton(binary, &error);
    ASSERT_TRUE(skeleton) << error;
    ASSERT_EQ(skeleton->getNumBones(), 3);

    // Root, Mid and Tip, found by following first children. The comparison by index relies on the
    // loaded skeleton numbering its bones in this same order.
    BaseObject* bones[] = {body->GetDown(), body->GetDown()->GetDown(), body->GetDown()->GetDown()->GetDown()};
    // Besides both ends, the frames sit around the places where motion changes: 10 is the last
    // whole frame before Tip starts at 10.5, 20 ends Mid's position track, and 24 is the last
    // before Mid's rotation stops at 24.5. The others fall between, within moving or resting
    // stretches.
    for (int frame : {0, 1, 7, 10, 15, 20, 24, 27, 30}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::vector<ogre_support::BonePose> poses = ogre_support::PoseAt(*skeleton, "Move", frame / 30.0f);
        ASSERT_EQ(poses.size(), 3u);
        // The host must be moved to the frame before GetMl is read below, as the matrices
        // otherwise still hold the previous frame's pose.
        doc->AnimateObject(body, BaseTime(static_cast<Real>(frame), 30), ANIMATE_QUICK);
        for (int i = 0; i < 3; ++i) {
            const Matrix local = bones[i]->GetMl();
            const Ogre::Vector3 position(local.off.x, local.off.y, local.off.z);
            EXPECT_LT(poses[i].position.distance(position), kPoseTolerance) << "bone " << i;
            EXPECT_LT(ogre_support::AngleBetween(poses[i].orientation, OrientationOf(local)), kPoseTolerance)
                << "bone " << i;
        }
    }
}

// The chain's document with `takes`, each take exported as an animation of
// its own.
struct TakesCase {
    const char* what;
    // The take objects as JSON, separated by commas but without the enclosing brackets, which the
    // test adds.
    const char* takes;
    // The expected animations. Both frames are inclusive, and a name may differ from its take's
    // where takes share one.
    std::vector<std::pair<std::string, std::pair<int, int>>> clips;  // name, first and last frame
};

class OgreTakesTest : public OgreRoundTripTest, public testing::WithParamInterface<TakesCase> {};

// OGRE's skeleton lists the animations by name with their lengths, and
// poses every bone at each sampled time of each as the host poses it at the
// document's frame: the take's first frame plus that time.
TEST_P(OgreTakesTest, OgrePlaysEachTakeAsTheHostPosesItsFrames)
{
    std::string scene = kBoneChainScene;
    // Position 1 is just after the scene's opening brace, so the takes become its first member and
    // the trailing comma leads on to "fps".
    scene.insert(1, std::string(R"("takes": [)") + GetParam().takes + "], ");
    host::DocumentPtr doc = SceneFromJson(scene);
    ASSERT_TRUE(doc);
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportAllTakes = 1;
    BaseObject* body = doc->GetFirstObject();
    std::string binary = WriteSkeleton(body, doc.get(), "Body.skeleton.xml");
    ASSERT_FALSE(binary.empty());
    std::string error;
    Ogre::SkeletonPtr skeleton = ogre_support::LoadSkeleton(binary, &error);
    ASSERT_TRUE(skeleton) << error;
    // The loop below looks up only the expected names, so this count is what catches an extra
    // animation.
    ASSERT_EQ(skeleton->getNumAnimations(), GetParam().clips.size());

    BaseObject* bones[] = {body->GetDown(), body->GetDown()->GetDown(), body->GetDown()->GetDown()->GetDown()};
    for (std::size_t a = 0; a < GetParam().clips.size(); ++a) {
        const std::string& name = GetParam().clips[a].first;
        const auto [first, last] = GetParam().clips[a].second;
        SCOPED_TRACE(name);
        // getAnimation throws for an unknown name, so the test stops here with a readable failure
        // instead.
        ASSERT_TRUE(skeleton->hasAnimation(name));
        // A clip from frame 13 to 30 lasts 17/30 of a second, and one from 24 to 24 has length
        // zero.
        EXPECT_NEAR(skeleton->getAnimation(name)->getLength(), (last - first) / 30.0f, 1e-6f);
        for (int frame = first; frame <= last; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // The time as the file gives it: the frame's time less the take's start.
            const float seconds = static_cast<float>(frame) / 30.0f - static_cast<float>(first) / 30.0f;
            std::vector<ogre_support::BonePose> poses = ogre_support::PoseAt(*skeleton, name, seconds);
            ASSERT_EQ(poses.size(), 3u);
            // The host is set to the document's own frame, while OGRE gets time counted from the
            // clip's start: for "Run", frame 13 is compared with OGRE's time 0.
            doc->AnimateObject(body, BaseTime(static_cast<Real>(frame), 30), ANIMATE_QUICK);
            for (int i = 0; i < 3; ++i) {
                const Matrix local = bones[i]->GetMl();
                const Ogre::Vector3 position(local.off.x, local.off.y, local.off.z);
                EXPECT_LT(poses[i].position.distance(position), kPoseTolerance) << "bone " << i;
                EXPECT_LT(ogre_support::AngleBetween(poses[i].orientation, OrientationOf(local)), kPoseTolerance)
                    << "bone " << i;
            }
        }
    }
}

// The second case lists its takes out of time order and repeats "Turn", whose second use is
// expected as "Turn_2". Tests are named by index because the descriptions contain spaces and
// commas, which GoogleTest doesn't allow in test names.
INSTANTIATE_TEST_SUITE_P(
    Takes, OgreTakesTest,
    testing::Values(
        TakesCase{"two one after another", R"({"name": "Walk", "first": 0, "last": 12}, {"name": "Run", "first": 13, "last": 30})",
                  {{"Walk", {0, 12}}, {"Run", {13, 30}}}},
        TakesCase{"three overlapping, one of a frame, two of one name",
                  R"({"name": "Turn", "first": 10, "last": 30}, {"name": "Hold", "first": 24, "last": 24},
                     {"name": "Turn", "first": 0, "last": 20})",
                  {{"Turn", {10, 30}}, {"Hold", {24, 24}}, {"Turn_2", {0, 20}}}}),
    [](const testing::TestParamInfo<TakesCase>& info) { return std::to_string(info.index); });

TEST_F(OgreRoundTripTest, LargeSubmeshKeepsItsIndicesThroughTheConverter)
{
    // More than 65536 vertices, so the highest indices don't fit in 16 bits and would wrap if
    // narrowed. The count is divisible by three, as the index loop takes whole triangles.
    constexpr LONG kPoints = 70002;
    host::DocumentPtr doc = TriangleSoup(kPoints, 1000, SoupWinding::reversed);
    std::string binary = WriteMesh(doc->GetFirstObject(), doc.get(), "Soup.mesh.xml");
    ASSERT_FALSE(binary.empty());
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(binary, &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->getNumSubMeshes(), 1);
    std::vector<std::uint32_t> indices = ogre_support::SubmeshIndices(*mesh->getSubMesh(0));
    ASSERT_EQ(indices.size(), static_cast<size_t>(kPoints));
    // Each triangle has its own three points, with the second and third swapped by the reversed
    // winding: the last one reads 69999, 70001, 70000.
    for (LONG i = 0; i < kPoints; i += 3) {
        ASSERT_EQ(indices[i], static_cast<std::uint32_t>(i)) << i;
        ASSERT_EQ(indices[i + 1], static_cast<std::uint32_t>(i + 2)) << i;
        ASSERT_EQ(indices[i + 2], static_cast<std::uint32_t>(i + 1)) << i;
    }
    std::vector<Ogre::Vector3> positions = ogre_support::SubmeshPositions(*mesh->getSubMesh(0));
    ASSERT_EQ(positions.size(), static_cast<size_t>(kPoints));
    // Points lie in rows of 1000, so the last, 70001, is at x 1 and y 70. These whole numbers are
    // exact in a float, which allows comparing without a tolerance.
    EXPECT_EQ(positions[kPoints - 1], Ogre::Vector3((kPoints - 1) % 1000, (kPoints - 1) / 1000, 0));
}

TEST_F(OgreRoundTripTest, RiggedMeshWithEscapedMaterialComesBackAsWritten)
{
    // In this raw string the backslashes reach the JSON parser, which turns them into real quotes
    // and a real newline in the material's name.
    host::DocumentPtr doc = SceneFromJson(R"({"materials": [{"name": "Tom & \"Jerry\" <3>\nnext"}],
      "objects": [{"type": "polygon", "name": "Body",
        "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0.5]], "polygons": [[0, 1, 2, 3]],
        "tags": [{"type": "uvw", "uv": [[[0, 0], [1, 0], [1, 1], [0, 1]]]},
                 {"type": "texture", "material": "Tom & \"Jerry\" <3>\nnext"},
                 {"type": "vertexmap", "name": "Arm", "values": [1, 0.5, 0, 0.25]}],
        "children": [{"type": "bone", "name": "Root", "tags": [{"type": "restriction", "names": ["Arm"]}]}]}]})");
    ASSERT_TRUE(doc);
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportUV = 1;
    command.runParameters.exportNormals = 1;
    command.runParameters.includeMaterialName = 1;
    std::string binary = WriteMesh(doc->GetFirstObject(), doc.get(), "Body.mesh.xml");
    ASSERT_FALSE(binary.empty());
    std::string error;
    std::vector<std::string> materials;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(binary, &error, &materials);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->getNumSubMeshes(), 1);
    const Ogre::SubMesh& submesh = *mesh->getSubMesh(0);
    // The newline, which would end the name in the binary file, is replaced.
    EXPECT_EQ(materials, std::vector<std::string>{"Tom & \"Jerry\" <3>\xEF\xBF\xBDnext"});
    // The object and the mesh file are both called Body, so this check doesn't show which of them
    // supplies the name.
    EXPECT_EQ(mesh->getSkeletonName(), "Body.skeleton");

    // The quad's split: points 4 and 5 copy points 0 and 2.
    std::vector<Ogre::Vector3> positions = ogre_support::SubmeshPositions(submesh);
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_EQ(positions[4], Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(positions[5], Ogre::Vector3(1, 1, 0));
    std::vector<ogre_support::BoneWeight> weights = ogre_support::SubmeshBoneAssignments(submesh);
    // Indexed by vertex: the four values of the "Arm" map, then those of points 0 and 2 again for
    // their copies.
    const float expected[] = {1, 0.5f, 0, 0.25f, 1, 0};
    for (const ogre_support::BoneWeight& weight : weights) {
        // Guards the lookup in the six expected weights below.
        ASSERT_LT(weight.vertex, 6u);
        EXPECT_EQ(weight.bone, 0);
        EXPECT_FLOAT_EQ(weight.weight, expected[weight.vertex]) << weight.vertex;
    }
    // Vertices 0, 1, 3 and 4 have non-zero weights. Assignments of weight zero may be present or
    // absent, hence a lower bound and not an exact count.
    EXPECT_GE(weights.size(), 4u) << "the non-zero weights come back";
}

}  // namespace
