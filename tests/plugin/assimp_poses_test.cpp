// Morph targets imported through assimp, exported by the plug-in as OGRE
// poses with their weights' pose animation, converted by OgreXMLConverter
// (and by umbrix-convert, to the same bytes) and played by OGRE's own
// software vertex animation, then skinned where the mesh has a skin: at
// every frame of every take, the mesh OGRE shows alone is the one assimp's
// evaluation of the file shows then (base + Σ weight × (target − base),
// file_evaluation.h).
#include <gtest/gtest.h>

#include <OgrePose.h>

#include <set>

#include "assimp_node_pose.h"
#include "document_files.h"
#include "export_checks.h"
#include "exporter.h"
#include "file_evaluation.h"
#include "gltf_fixture.h"
#include "host_pose.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using ogre_support::PosedTriangle;

// Relative to the model's extent, so small and large models are held to the same precision: a mesh
// 200 units across may be off by 0.02.
constexpr double kToleranceOfSize = 1e-4;

// The expected names form a set, so neither their order nor a name the mesh lists more than once
// matters to the comparison.
struct PoseCase {
    const char* model;  // of assimp-testmodels, or a morph case of gltf_fixture.h (no folder)
    bool shareVertices;
    std::set<std::string> poses;  // the poses' names
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case. The suffix
// tells apart the two runs of a model that is tried with and without shared vertices.
void PrintTo(const PoseCase& c, std::ostream* out) { *out << c.model << (c.shareVertices ? " shared" : ""); }

std::string Model(const std::string& relative)
{
    if (relative.find('/') == std::string::npos) {
        // Static, so the folder outlives this call: the returned path is read by the test
        // afterwards, and later cases write to the same folder.
        static testing_support::TempDir written;
        return gltf_fixture::WriteMorphCase(relative, written.Path());
    }
    return testing_support::AssimpTestModel(relative);
}

class OgrePosesOfImport : public testing::TestWithParam<PoseCase> {};

// The file is read twice, once into the document that is exported and once by FileEvaluation,
// which gives the expected triangles. Only the document's first top-level object is exported and
// compared, so a case needs its morphed mesh there.
TEST_P(OgrePosesOfImport, OgrePlaysTheTargetsAsTheFileShowsThem)
{
    const PoseCase& c = GetParam();
    const std::string path = Model(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    testing_support::FileEvaluation file(path);
    ASSERT_NE(file.Scene(), nullptr);
    BaseObject* object = document->GetFirstObject();
    ASSERT_NE(object, nullptr);
    const aiNode* top = file.TopLevelNode(*object);
    ASSERT_NE(top, nullptr);

    Umbrix command;
    command.runParameters.object = object;
    command.runParameters.exportUV = 1;
    command.runParameters.exportNormals = 1;
    command.runParameters.shareVertices = c.shareVertices ? 1 : 0;
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportPoses = 1;
    command.runParameters.exportAllTakes = 1;
    testing_support::TempDir folder;
    const std::string meshXml = folder / "model.mesh.xml";
    const std::string skeletonXml = folder / "model.skeleton.xml";
    Filename meshName(meshXml.c_str()), skeletonName(skeletonXml.c_str());
    ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &meshName), WriteOutcome::written);
    const bool skinned = file.Skinned(top);
    // Checked both ways: a skinned file must get a skeleton, and a file without a skin must not.
    ASSERT_EQ(command.WriteSkeletonXMLFile(object, document.get(), &skeletonName) == WriteOutcome::written, skinned);
    for (const std::string& problem : testing_support::MeshProblems(meshXml))
        ADD_FAILURE() << problem;
    const std::string meshBinary = ogre_support::BinaryPathOf(meshXml);
    ogre_support::Conversion conversion = ogre_support::Convert(meshXml, meshBinary);
    ASSERT_TRUE(conversion.ok) << conversion.output;
    const testing_support::ProgramResult ours =
        testing_support::RunProgram({UMBRIX_CONVERT_PROGRAM, "-q", meshXml, folder / "ours.mesh"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    // With equal bytes, the checks below, which load only OgreXMLConverter's file, hold for both
    // converters.
    EXPECT_EQ(testing_support::ReadFile(folder / "ours.mesh"), testing_support::ReadFile(meshBinary))
        << "umbrix-convert wrote other bytes than OgreXMLConverter";
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(meshBinary, &error);
    ASSERT_TRUE(mesh) << error;
    std::set<std::string> names;
    for (const Ogre::Pose* pose : mesh->getPoseList())
        names.insert(pose->getName());
    EXPECT_EQ(names, c.poses);
    // Stays null for a mesh without a skin, and PosedTriangles then plays the poses alone.
    Ogre::SkeletonPtr skeleton;
    if (skinned) {
        const std::string skeletonBinary = ogre_support::BinaryPathOf(skeletonXml);
        // Dropped keyframes would move the bones between the remaining ones and so spoil the
        // comparison at each frame.
        conversion = ogre_support::Convert(skeletonXml, skeletonBinary, ogre_support::Keyframes::keepEvery);
        ASSERT_TRUE(conversion.ok) << conversion.output;
        skeleton = ogre_support::LoadSkeleton(skeletonBinary, &error);
        ASSERT_TRUE(skeleton) << error;
    }

    const std::vector<PosedTriangle> stored = file.Stored(top);
    const double tolerance = kToleranceOfSize * testing_support::Extent(stored);
    // No skeleton and no animation: the base mesh has to match first, as the pose offsets are
    // added to it.
    EXPECT_EQ(testing_support::TriangleMismatch(stored, ogre_support::PosedTriangles(*mesh, nullptr, "", 0), tolerance),
              "")
        << "as stored";
    const int fps = document->GetFps();
    // Counts the takes in step with the scene's mAnimations, so the import has to keep one take
    // for each animation, in the file's order.
    std::size_t index = 0;
    for (const BaseTake* take = document->GetFirstTake(); take != nullptr; take = take->GetNext(), ++index) {
        const std::string name = take->GetName().Utf8();
        // The take's name is looked up as it stands, so the cases need takes with distinct names.
        ASSERT_TRUE(mesh->hasAnimation(name)) << name;
        const double endSeconds = host::DurationSeconds(*file.Scene()->mAnimations[index]);
        const LONG first = take->GetFirstFrame();
        for (LONG frame = first; frame <= take->GetLastFrame(); ++frame) {
            SCOPED_TRACE(name + " at frame " + std::to_string(frame));
            const std::vector<PosedTriangle> expected =
                file.Shown(top, index, host::FrameSeconds(frame - first, fps, endSeconds));
            // Both sides count time from the take's first frame. For a take starting at 10 with 30
            // frames a second, frame 25 is frame 15 for the file and 25/30 - 10/30 = 0.5 seconds
            // for OGRE. The quotients are subtracted rather than the frames, and in float the two
            // ways can differ in the last bits.
            const float seconds = static_cast<float>(frame) / fps - static_cast<float>(first) / fps;
            const std::vector<PosedTriangle> actual =
                ogre_support::PosedTriangles(*mesh, skeleton.get(), name, seconds);
            // Ends the test at the first frame that differs, instead of reporting each one after
            // it.
            ASSERT_EQ(testing_support::TriangleMismatch(expected, actual, tolerance), "");
        }
    }
    // Without a take the loop above would compare nothing and the test would still pass.
    EXPECT_GT(index, 0u);
}

// Two models run with and without shared vertices and expect the same pose names both ways. A name
// without a slash is a case the fixture writes, so it does not depend on the installed models.
INSTANTIATE_TEST_SUITE_P(
    Models, OgrePosesOfImport,
    testing::Values(PoseCase{"glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", false,
                             {"Pose0", "Pose1"}},
                    PoseCase{"glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", true,
                             {"Pose0", "Pose1"}},
                    PoseCase{"several_targets", false, {"Smile", "Blink", "Blink_2"}},
                    PoseCase{"skinned_targets", false, {"Bulge", "Stretch"}},
                    PoseCase{"split_uv_targets", false, {"Flare", "Lift"}},
                    PoseCase{"split_uv_targets", true, {"Flare", "Lift"}}));

}  // namespace
