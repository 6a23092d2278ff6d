// Real models of Debian's assimp-testmodels, imported and exported whole,
// each exported mesh loaded alone, as an OGRE user loads it: every
// top-level object's files convert, the mesh as stored is what the file
// shows at rest (a skin at its bind pose), every take's frames are what
// assimp's own evaluation of the file shows then, and texture coordinates
// run as OGRE's do (file_evaluation.h). Sheets of a few of them are kept in
// the build folder to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "assimp_node_pose.h"
#include "command/exportable.h"
#include "document_files.h"
#include "exporter.h"
#include "file_evaluation.h"
#include "gltf_fixture.h"
#include "host_pose.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using ogre_support::PosedTriangle;

constexpr double kToleranceOfSize = 1e-4;
const double kSampledFractions[] = {0.0, 0.3, 0.7, 1.0};

// One of assimp's test models, or a skin case of gltf_fixture.h by its name
// (no folder), written for this run.
std::string Model(const std::string& relative)
{
    if (relative.find('/') == std::string::npos) {
        static testing_support::TempDir written;
        return gltf_fixture::WriteSkinCase(relative, written.Path());
    }
    return testing_support::AssimpTestModel(relative);
}

// The animation names the export gives the document's takes: a name an
// earlier take has gets _2, _3, ...
std::vector<std::string> AnimationNames(const BaseDocument& document)
{
    std::vector<std::string> names;
    std::map<std::string, int> seen;
    for (const BaseTake* take = document.GetFirstTake(); take != nullptr; take = take->GetNext()) {
        std::string name = take->GetName().Utf8();
        for (int count = ++seen[name]; count > 1 && seen.count(name + "_" + std::to_string(count)) != 0;)
            ++count;
        names.push_back(seen[name] > 1 ? name + "_" + std::to_string(seen[name]) : name);
    }
    return names;
}

class AssimpModelExport : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        command.runParameters.exportUV = 1;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.animationName = "Take";
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
};

TEST_P(AssimpModelExport, EachMeshAloneShowsWhatTheFileShows)
{
    const std::string path = Model(GetParam());
    if (path.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    testing_support::FileEvaluation file(path);
    ASSERT_NE(file.Scene(), nullptr);
    const int fps = document->GetFps();
    command.runParameters.exportAllTakes = document->GetFirstTake() != nullptr ? 1 : 0;
    command.runParameters.endFrame = static_cast<Real>(document->GetMaxTime().GetFrame(fps));
    const std::vector<std::string> animations = AnimationNames(*document);

    int exported = 0;
    for (BaseObject* object = document->GetFirstObject(); object != nullptr; object = object->GetNext()) {
        const aiNode* node = file.TopLevelNode(*object);
        if (!IsExportable(object) || !HasSubmeshes(object))
            continue;
        const std::string base = folder / ("object" + std::to_string(++exported));
        SCOPED_TRACE(object->GetName().Utf8() + " as " + base);
        ASSERT_NE(node, nullptr);
        Filename meshName((base + ".mesh.xml").c_str()), skeletonName((base + ".skeleton.xml").c_str());
        ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &meshName), WriteOutcome::written);
        const WriteOutcome skeletonOutcome = command.WriteSkeletonXMLFile(object, document.get(), &skeletonName);
        ASSERT_EQ(skeletonOutcome == WriteOutcome::written, file.Skinned(node)) << "skinned files get a skeleton";

        const std::string meshBinary = ogre_support::ConvertedBinary(base + ".mesh.xml");
        ASSERT_FALSE(meshBinary.empty());
        Ogre::MeshPtr mesh = ogre_support::LoadMesh(meshBinary, &error);
        ASSERT_TRUE(mesh) << error;
        const std::vector<PosedTriangle> stored = file.Stored(node);
        const double tolerance = kToleranceOfSize * testing_support::Extent(stored);
        EXPECT_EQ(testing_support::TriangleMismatch(stored, ogre_support::PosedTriangles(*mesh, nullptr, "", 0),
                                                    tolerance),
                  "")
            << "as stored";
        if (skeletonOutcome != WriteOutcome::written)
            continue;
        // Every keyframe as written: the converter's own thinning moves slow
        // turns (Testwuson.X's walk) by more than the tolerance.
        const std::string skeletonBinary = ogre_support::BinaryPathOf(base + ".skeleton.xml");
        const ogre_support::Conversion conversion =
            ogre_support::Convert(base + ".skeleton.xml", skeletonBinary, ogre_support::Keyframes::keepEvery);
        ASSERT_TRUE(conversion.ok) << conversion.output;
        Ogre::SkeletonPtr skeleton = ogre_support::LoadSkeleton(skeletonBinary, &error);
        ASSERT_TRUE(skeleton) << error;
        std::size_t index = 0;
        for (const BaseTake* take = document->GetFirstTake(); take != nullptr; take = take->GetNext(), ++index) {
            const double endSeconds = host::DurationSeconds(*file.Scene()->mAnimations[index]);
            const LONG frames = take->GetLastFrame() - take->GetFirstFrame();
            for (double fraction : kSampledFractions) {
                const LONG frame = static_cast<LONG>(std::floor(fraction * frames));
                SCOPED_TRACE(animations[index] + " at frame " + std::to_string(frame));
                const std::vector<PosedTriangle> expected =
                    file.Shown(node, index, host::FrameSeconds(frame, fps, endSeconds));
                const std::vector<PosedTriangle> actual = ogre_support::PosedTriangles(
                    *mesh, skeleton.get(), animations[index], static_cast<float>(frame) / fps);
                EXPECT_EQ(testing_support::TriangleMismatch(expected, actual, tolerance), "");
            }
        }
    }
    EXPECT_GT(exported, 0);
}

struct StandingCase {
    const char* model;
    float bottom, top;  // the mesh's lowest and highest y in OGRE
    bool tall;          // higher than wide and deep
    const char* what;
};

void PrintTo(const StandingCase& c, std::ostream* out) { *out << c.model; }

class ZUpModel : public ::testing::TestWithParam<StandingCase> {};

// A file whose scene is Z up where assimp leaves it so stands on Y in OGRE:
// its height along Y, its base where the file has it.
TEST_P(ZUpModel, StandsOnYInOgre)
{
    const StandingCase& c = GetParam();
    const std::string path = Model(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    BaseObject* object = document->GetFirstObject();
    while (object != nullptr && !(IsExportable(object) && HasSubmeshes(object)))
        object = object->GetNext();
    ASSERT_NE(object, nullptr);
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
    const std::string xml = folder / "model.mesh.xml";
    Filename name(xml.c_str());
    ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &name), WriteOutcome::written);
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(xml), &error);
    ASSERT_TRUE(mesh) << error;
    const Ogre::Vector3 size = mesh->getBounds().getSize();
    if (c.tall) {
        EXPECT_GT(size.y, size.x) << c.what;
        EXPECT_GT(size.y, size.z) << c.what;
    }
    EXPECT_NEAR(mesh->getBounds().getMinimum().y, c.bottom, 1e-3 * size.y) << c.what;
    EXPECT_NEAR(mesh->getBounds().getMaximum().y, c.top, 1e-3 * size.y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Models, ZUpModel,
    ::testing::Values(
        // 47.24 units high on z = 0 in the file, scaled by 0.0254.
        StandingCase{"FBX/embedded_ascii/box.FBX", 0, 1.2f, false, "the box's base on the ground"},
        // Its feet at z = -5.196 in the file, its head at 5.523.
        StandingCase{"BLEND/HUMAN.blend", -5.19604f, 5.52332f, true, "the figure on its feet"},
        // Its foot at z = 0.109 in the file, its rim at 23.414.
        StandingCase{"SMD/holy_grailref.smd", 0.10911f, 23.41426f, true, "the grail on its foot"}));

// Every model of the test models with a skin, and a sweep of static ones.
INSTANTIATE_TEST_SUITE_P(
    Skinned, AssimpModelExport,
    ::testing::Values("glTF2/simple_skin/simple_skin.gltf", "X/anim_test.x", "X/Testwuson.X", "X/BCN_Epileptic.X",
                      "X/test_cube_text.x", "X/test_cube_compressed.x", "FBX/huesitos.fbx",
                      "FBX/animation_with_skeleton.fbx", "BVH/01_01.bvh", "BVH/01_03.bvh", "BVH/Boxing_Toes.bvh",
                      "CSM/ThomasFechten.csm", "Collada/box_nested_animation.dae", "Collada/cameras.dae",
                      "Collada/lights.dae", "MD5/SimpleCube.md5mesh", "SMD/WusonSMD.smd", "SMD/holy_grailref.smd",
                      "SMD/triangle.smd", "MDL/MDL (HL1)/man.mdl",
                      "MDL/MDL (HL1)/alpha_test.mdl", "MDL/MDL (HL1)/blend_additive.mdl",
                      "MDL/MDL (HL1)/chrome_sphere.mdl", "MDL/MDL (HL1)/duplicate_bodyparts.mdl",
                      "MDL/MDL (HL1)/duplicate_sequences.mdl", "MDL/MDL (HL1)/duplicate_submodels.mdl",
                      "MDL/MDL (HL1)/sequence_transitions.mdl", "MDL/MDL (HL1)/unnamed_bodyparts.mdl",
                      "MDL/MDL (HL1)/unnamed_bones.mdl", "MDL/MDL (HL1)/unnamed_sequences.mdl",
                      "MDL/MDL (HL1)/duplicate_sequence_groups/duplicate_sequence_groups.mdl",
                      "MDL/MDL (HL1)/unnamed_sequence_groups/unnamed_sequence_groups.mdl"));
// Skins of probe files: mesh nodes moved, turned, scaled and animated, the
// skeleton below the mesh node or beside it, a rest away from the bind pose.
INSTANTIATE_TEST_SUITE_P(Probes, AssimpModelExport,
                         ::testing::Values("animated_mesh_node", "animated_node_between", "scaled_mesh_node",
                                           "animated_joint_scale", "turned_mesh_node", "rest_away_from_bind"));
INSTANTIATE_TEST_SUITE_P(
    Static, AssimpModelExport,
    ::testing::Values("Collada/duck.dae", "Collada/teapots.DAE", "Collada/teapot_instancenodes.DAE",
                      "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf", "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                      "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", "FBX/box.fbx",
                      "FBX/embedded_ascii/box.FBX", "FBX/spider.fbx", "FBX/cubes_with_mirroring_and_pivot.fbx",
                      "FBX/global_settings.fbx", "BLEND/HUMAN.blend", "BLEND/CubeHierarchy_248.blend",
                      "BLEND/MirroredCube_252.blend", "BLEND/Suzanne_248.blend", "3DS/test1.3ds", "3DS/fels.3ds",
                      "3DS/CameraRollAnimWithChildObject.3ds", "3DS/cube_with_diffuse_texture.3DS",
                      "MS3D/Wuson.ms3d", "MS3D/jeep1.ms3d", "B3D/WusonBlitz.b3d", "OBJ/WusonOBJ.obj",
                      "OBJ/spider.obj", "OBJ/regr01.obj", "OBJ/cube_usemtl.obj"));

}  // namespace
