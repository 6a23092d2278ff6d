// "Export poses" on native documents: each pose morph target an OGRE pose
// of its submesh, offsets only for the vertices it moves, as the UV split
// and vertex sharing leave them (sharing keeps apart the vertices that move
// differently), named uniquely in the mesh; the weights a pose animation
// that OGRE plays as the host poses the document, with a skeleton too, at
// the source's keys and reduced within the tolerance; without the option
// the file is as before.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgrePose.h>

#include <cmath>
#include <string>
#include <vector>

#include "export_checks.h"
#include "exporter.h"
#include "host_pose.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using testing_support::XmlElement;

constexpr double kToleranceOfSize = 1e-4;

// Two quads of one material side by side, the second a child of the first
// moved one unit along x; with `targets`, each with a target "Smile" that
// lifts its top edge, keyed between frames, and the first with one "Puff"
// of a static weight that also turns its normals.
std::string TwoQuads(bool targets)
{
    const std::string faceTargets = R"(, {"type": "posemorph", "targets": [
        {"name": "Smile", "points": [[0,0,0],[0,0,0],[0,0.25,0],[0,0.25,0]],
         "track": [{"frame": 0, "value": 0}, {"frame": 10.5, "value": 1}, {"frame": 30, "value": 0.25}]},
        {"name": "Puff", "weight": 0.5, "points": [[0,0,0.2],[0,0,0.2],[0,0,0],[0,0,0]],
         "normals": [[[0,0.5,0],[0,0.5,0],[0,0,0],[0,0,0]]]}]})";
    const std::string cheekTargets = R"(, {"type": "posemorph", "targets": [
        {"name": "Smile", "points": [[0,0,0],[0,0,0],[0,0.5,0],[0,0,0]],
         "track": [{"frame": 5, "value": 0}, {"frame": 20.25, "value": 1}]}]})";
    const std::string quad = R"("points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "polygons": [[0,1,2,3]],
        "tags": [{"type": "texture", "material": "Skin"}, {"type": "uvw", "uv": [[[0,0],[1,0],[1,1],[0,1]]]})";
    return R"({"fps": 30, "length": 1, "materials": [{"name": "Skin"}], "objects": [
        {"type": "polygon", "name": "Face", )" + quad + (targets ? faceTargets : "") + R"(], "children": [
          {"type": "polygon", "name": "Cheek", "position": [1, 0, 0], )" + quad + (targets ? cheekTargets : "") +
           "]}]}]}";
}

const std::string kTwoQuads = TwoQuads(true);

class Poses : public testing::Test {
protected:
    // Exports the document's first object; the mesh's XML root.
    XmlElement Export(const std::string& scene, bool poses = true)
    {
        doc = testing_support::SceneFromJson(scene);
        object = doc->GetFirstObject();
        command.runParameters.exportPoses = poses ? 1 : 0;
        meshXml = folder / "Face.mesh.xml";
        Filename name(meshXml.c_str());
        EXPECT_EQ(command.WriteMeshXMLFile(object, doc.get(), &name), WriteOutcome::written);
        for (const std::string& problem : testing_support::MeshProblems(meshXml))
            ADD_FAILURE() << problem;
        return testing_support::ReadXml(meshXml).value_or(XmlElement{});
    }

    // How far OGRE's vertices at `frame` lie from the host's pose then.
    std::string MismatchAt(Ogre::Mesh& mesh, double frame)
    {
        const auto expected = testing_support::HostPosedTriangles(object, doc.get(), frame);
        const auto actual = ogre_support::PosedTriangles(mesh, nullptr, "anim", static_cast<float>(frame / 30));
        return testing_support::TriangleMismatch(expected, actual, kToleranceOfSize * testing_support::Extent(expected));
    }

    void SetUp() override
    {
        command.runParameters.exportNormals = 1;
        command.runParameters.exportUV = 1;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.endFrame = 30;
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
    host::DocumentPtr doc;
    BaseObject* object = nullptr;
    std::string meshXml;
};

// The merged submesh's poses: each member's targets, named uniquely, with
// the vertices they move after the UV split (each quad's triangles (0, 1,
// 2) and (0, 2, 3) copy points 0 and 2 as vertices 4 and 5), numbered after
// the first member's, and each vertex's normal in the pose (its own where
// the pose leaves it).
TEST_F(Poses, EachTargetIsAPoseOfItsSubmeshWithTheVerticesItMoves)
{
    const XmlElement mesh = Export(kTwoQuads);
    const std::vector<const XmlElement*> poses = mesh.All("pose");
    ASSERT_EQ(poses.size(), 3u);
    const char* names[] = {"Smile", "Puff", "Smile_2"};
    const std::vector<std::vector<int>> moved = {{2, 3, 5}, {0, 1, 4}, {8, 11}};
    for (std::size_t p = 0; p < poses.size(); ++p) {
        SCOPED_TRACE(names[p]);
        EXPECT_EQ(poses[p]->Text("name"), names[p]);
        EXPECT_EQ(poses[p]->Text("index"), "0");
        std::vector<int> vertices;
        for (const XmlElement* offset : poses[p]->All("poseoffset"))
            vertices.push_back(static_cast<int>(offset->Number("index")));
        EXPECT_EQ(vertices, moved[p]);
    }
    const XmlElement& puffed = *poses[1]->All("poseoffset")[0];
    EXPECT_NEAR(puffed.Number("ny"), 0.5 / std::sqrt(1.25), 1e-6);
    EXPECT_NEAR(puffed.Number("nz"), 1 / std::sqrt(1.25), 1e-6);
    EXPECT_EQ(poses[0]->All("poseoffset")[0]->Number("nz"), 1) << "the vertex's own normal";
}

// OGRE plays the poses at every frame and at the weights' key times as the
// host poses the document: the mesh alone shows the document's motion.
TEST_F(Poses, OgrePlaysTheWeightsAsTheHostPosesThem)
{
    command.runParameters.sourceKeys = 1;
    Export(kTwoQuads);
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(meshXml), &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_TRUE(mesh->hasAnimation("anim"));
    for (double frame = 0; frame <= 30; ++frame)
        ASSERT_EQ(MismatchAt(*mesh, frame), "") << "frame " << frame;
    for (double frame : {10.5, 20.25})
        EXPECT_EQ(MismatchAt(*mesh, frame), "") << "key time " << frame;
}

// Within the tolerance: far fewer keyframes, and OGRE's vertices at every
// frame no farther from the host's than the tolerance, and than the error
// the console says.
TEST_F(Poses, ReducedWeightsStayWithinTheTolerance)
{
    constexpr Real kTolerance = 0.002f;
    command.runParameters.reduceKeys = 1;
    command.runParameters.reduceTolerance = kTolerance;
    const XmlElement reduced = Export(kTwoQuads);
    ASSERT_EQ(ui.console.size(), 1u);
    EXPECT_EQ(ui.console[0].rfind("Object \"Face\", animation \"anim\": ", 0), 0u) << ui.console[0];
    EXPECT_NE(ui.console[0].find(" of 31 pose keyframes kept"), std::string::npos) << ui.console[0];
    EXPECT_LT(reduced.All("keyframe").size(), 8u);
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(meshXml), &error);
    ASSERT_TRUE(mesh) << error;
    const auto rest = testing_support::HostPosedTriangles(object, doc.get(), 0);
    const double size = testing_support::Extent(rest);
    for (double frame = 0; frame <= 30; ++frame) {
        const auto expected = testing_support::HostPosedTriangles(object, doc.get(), frame);
        const auto actual = ogre_support::PosedTriangles(*mesh, nullptr, "anim", static_cast<float>(frame / 30));
        EXPECT_EQ(testing_support::TriangleMismatch(expected, actual, kTolerance * size), "") << "frame " << frame;
    }
}

// Points at one place that a target moves differently stay apart when
// vertices are shared, those it moves alike become one.
TEST_F(Poses, SharingKeepsApartTheVerticesThatMoveDifferently)
{
    const std::string scene = R"({"objects": [
      {"type": "polygon", "name": "Flap", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0],[1,0,0],[1,1,0],[2,0,0],[2,1,0]],
       "polygons": [[0,1,2,3],[4,6,7,5]],
       "tags": [{"type": "posemorph", "targets": [
         {"name": "Open", "points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0.5],[0,0,0.5],[0,0,0.5]]}]}]}]})";
    command.runParameters.exportUV = 0;
    command.runParameters.exportNormals = 0;
    command.runParameters.shareVertices = 1;
    const XmlElement moving = Export(scene);
    ASSERT_EQ(moving.All("geometry").size(), 1u);
    // Point 4 lies on point 1 and moves alike: one vertex; point 5 on point 2, moved apart: two.
    EXPECT_EQ(moving.All("geometry")[0]->Number("vertexcount"), 7);
    EXPECT_EQ(moving.All("poseoffset").size(), 3u);
}

// Without "Export poses" a document's targets change nothing of the file.
TEST_F(Poses, WithoutTheOptionTheFileIsAsWithoutTargets)
{
    Export(kTwoQuads, false);
    const std::string withTargets = testing_support::ReadFile(meshXml);
    Export(TwoQuads(false), false);
    EXPECT_EQ(testing_support::FirstDifference(withTargets, testing_support::ReadFile(meshXml)), "");
}

}  // namespace
