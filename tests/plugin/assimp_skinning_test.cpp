// Skinned models imported through assimp, exported by the plug-in with all
// their takes, converted by OgreXMLConverter and skinned by OGRE: the mesh
// OGRE poses at every frame of each animation, loaded alone, must be the
// mesh the file shows then (file_evaluation.h), vertex by vertex with its
// weights; where a bone turns inside an uneven scale, which OGRE cannot
// follow, within the error the console says (and only there is one said).
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "assimp_node_pose.h"
#include "document_files.h"
#include "exporter.h"
#include "file_evaluation.h"
#include "gltf_fixture.h"
#include "ogre_blend.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using DVector = aiVector3t<double>;
using testing_support::kOgreWeightsPerVertex;

constexpr double kToleranceOfDiagonal = 1e-4;
constexpr float kWeightTolerance = 1e-4f;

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

BaseObject* FindPolygonObject(BaseObject* first, const std::string& name)
{
    for (BaseObject* object = first; object != nullptr; object = object->GetNext()) {
        if (object->GetType() == Opolygon && object->GetName().Utf8() == name)
            return object;
        if (BaseObject* below = FindPolygonObject(object->GetDown(), name))
            return below;
    }
    return nullptr;
}

const aiNode* NodeWithSkin(const aiNode* node, const aiScene& scene)
{
    if (node->mNumMeshes == 1 && scene.mMeshes[node->mMeshes[0]]->HasBones())
        return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* found = NodeWithSkin(node->mChildren[i], scene))
            return found;
    return nullptr;
}

// A vertex's weights as OGRE keeps them: its strongest ones, scaled to sum
// to 1, by bone name, strongest first (vertices at one place may differ in
// their bones alone).
using KeptWeights = std::vector<std::pair<float, std::string>>;

KeptWeights Kept(KeptWeights weights)
{
    std::stable_sort(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    weights.resize(std::min<std::size_t>(weights.size(), kOgreWeightsPerVertex));
    double total = 0;
    for (const auto& weight : weights)
        total += weight.first;
    for (auto& weight : weights)
        weight.first = static_cast<float>(weight.first / total);
    std::sort(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return weights;
}

bool SameWeights(const KeptWeights& a, const KeptWeights& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].second || std::fabs(a[i].first - b[i].first) > kWeightTolerance)
            return false;
    return true;
}

// The file's vertices' kept weights, by bone name.
std::vector<KeptWeights> FileWeights(const aiMesh& mesh)
{
    std::vector<KeptWeights> weights(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
        for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w)
            if (mesh.mBones[b]->mWeights[w].mWeight > 0)
                weights[mesh.mBones[b]->mWeights[w].mVertexId].emplace_back(mesh.mBones[b]->mWeights[w].mWeight,
                                                                            mesh.mBones[b]->mName.C_Str());
    std::vector<KeptWeights> kept;
    for (KeptWeights& list : weights)
        kept.push_back(Kept(std::move(list)));
    return kept;
}

// The file's vertex of each OGRE vertex: at its stored place (within
// `tolerance`) with its weights; -1 where there is none.
std::vector<long> FileVertexOf(const std::vector<Ogre::Vector3>& positions, const std::vector<KeptWeights>& weights,
                               const std::vector<DVector>& stored, const std::vector<KeptWeights>& fileWeights,
                               double tolerance)
{
    std::vector<long> vertexOf(positions.size(), -1);
    for (std::size_t v = 0; v < positions.size(); ++v) {
        const DVector at(positions[v].x, positions[v].y, positions[v].z);
        for (std::size_t f = 0; f < stored.size() && vertexOf[v] < 0; ++f)
            if ((stored[f] - at).Length() <= tolerance && SameWeights(fileWeights[f], weights[v]))
                vertexOf[v] = static_cast<long>(f);
    }
    return vertexOf;
}

// Each OGRE vertex's kept weights, from its bone assignments; a bone goes
// by the name of the host's bone of that number.
std::vector<KeptWeights> OgreWeights(const Ogre::SubMesh& submesh, std::size_t vertices, BaseObject* object)
{
    Skeleton bones(object);
    std::vector<KeptWeights> weights(vertices);
    for (const ogre_support::BoneWeight& assignment : ogre_support::SubmeshBoneAssignments(submesh))
        if (assignment.weight > 0)
            weights.at(assignment.vertex)
                .emplace_back(assignment.weight, bones.ElementAt(assignment.bone)->GetBone()->GetName().Utf8());
    std::vector<KeptWeights> kept;
    for (KeptWeights& list : weights)
        kept.push_back(Kept(std::move(list)));
    return kept;
}

// OGRE's skinning of one submesh at `seconds` of `animation`: its vertices
// moved by the bones' offset transforms, weighted by the assignments.
std::vector<DVector> OgreSkinned(const Ogre::SubMesh& submesh, Ogre::Skeleton& skeleton, const std::string& animation,
                                 float seconds)
{
    skeleton.reset(true);
    skeleton.getAnimation(animation)->apply(&skeleton, seconds);
    std::vector<Ogre::Affine3> offsets(skeleton.getNumBones());
    skeleton._getBoneMatrices(offsets.data());
    const std::vector<Ogre::Vector3> positions = ogre_support::SubmeshPositions(submesh);
    std::vector<DVector> skinned(positions.size());
    std::vector<double> totals(positions.size(), 0.0);
    for (const ogre_support::BoneWeight& assignment : ogre_support::SubmeshBoneAssignments(submesh)) {
        const Ogre::Vector3 moved = offsets.at(assignment.bone) * positions.at(assignment.vertex);
        skinned[assignment.vertex] += DVector(moved.x, moved.y, moved.z) * double(assignment.weight);
        totals[assignment.vertex] += assignment.weight;
    }
    for (std::size_t v = 0; v < skinned.size(); ++v)
        skinned[v] = totals[v] > 0 ? skinned[v] / totals[v]
                                   : DVector(positions[v].x, positions[v].y, positions[v].z);
    return skinned;
}

// The error the console says of bones whose moves OGRE cannot follow, as a
// fraction of the size; 0 when it says none.
double SaidShortfall(const std::vector<std::string>& console)
{
    static const std::regex said(R"(OGRE cannot follow the moves of .* the largest error ([0-9.e-]+) of the size)");
    std::smatch parts;
    for (const std::string& line : console)
        if (std::regex_search(line, parts, said))
            return std::stod(parts[1].str());
    return 0;
}

// The models whose moves OGRE cannot follow: their bones turn inside an
// uneven scale.
bool SaysAShortfall(const std::string& model)
{
    return model == "stretched_joint";
}

class OgreSkinningOfImport : public testing::TestWithParam<const char*> {};

TEST_P(OgreSkinningOfImport, OgrePosesTheMeshAloneAsTheFileShowsIt)
{
    const std::string path = Model(GetParam());
    if (path.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    testing_support::FileEvaluation file(path);
    const aiScene* scene = file.Scene();
    ASSERT_NE(scene, nullptr);
    const aiNode* meshNode = NodeWithSkin(scene->mRootNode, *scene);
    ASSERT_NE(meshNode, nullptr);
    const aiMesh& mesh = *scene->mMeshes[meshNode->mMeshes[0]];
    // The exported object: the top-level one that holds the skinned mesh.
    const aiNode* top = nullptr;
    BaseObject* object = nullptr;
    for (BaseObject* candidate = document->GetFirstObject(); candidate != nullptr && object == nullptr;
         candidate = candidate->GetNext()) {
        top = file.TopLevelNode(*candidate);
        for (const aiNode* up = meshNode; up != nullptr && object == nullptr; up = up->mParent)
            object = up == top ? candidate : nullptr;
    }
    ASSERT_NE(object, nullptr);

    testing_support::ScriptedUi ui;
    Umbrix command;
    command.runParameters.object = object;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportAllTakes = 1;
    testing_support::TempDir folder;
    const std::string meshXml = folder / "model.mesh.xml";
    const std::string skeletonXml = folder / "model.skeleton.xml";
    Filename meshName(meshXml.c_str()), skeletonName(skeletonXml.c_str());
    ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &meshName), WriteOutcome::written);
    ASSERT_EQ(command.WriteSkeletonXMLFile(object, document.get(), &skeletonName), WriteOutcome::written);
    const double shortfall = SaidShortfall(ui.console);
    EXPECT_EQ(shortfall > 0, SaysAShortfall(GetParam()));
    // Every keyframe as written: the converter's own thinning moves the slow
    // turns of Testwuson.X's walk by more than the tolerance.
    for (const std::string& xml : {meshXml, skeletonXml}) {
        const ogre_support::Conversion conversion =
            ogre_support::Convert(xml, ogre_support::BinaryPathOf(xml), ogre_support::Keyframes::keepEvery);
        ASSERT_TRUE(conversion.ok) << conversion.output;
    }
    Ogre::MeshPtr ogreMesh = ogre_support::LoadMesh(ogre_support::BinaryPathOf(meshXml), &error);
    ASSERT_TRUE(ogreMesh) << error;
    Ogre::SkeletonPtr skeleton = ogre_support::LoadSkeleton(ogre_support::BinaryPathOf(skeletonXml), &error);
    ASSERT_TRUE(skeleton) << error;
    ASSERT_EQ(skeleton->getNumAnimations(), scene->mNumAnimations);
    ASSERT_EQ(ogreMesh->getNumSubMeshes(), 1u);
    const Ogre::SubMesh& submesh = *ogreMesh->getSubMesh(0);

    const Ogre::AxisAlignedBox& box = ogreMesh->getBounds();
    const double diagonal = (box.getMaximum() - box.getMinimum()).length();
    const double tolerance = kToleranceOfDiagonal * diagonal;
    const std::vector<Ogre::Vector3> positions = ogre_support::SubmeshPositions(submesh);
    const std::vector<long> vertexOf =
        FileVertexOf(positions, OgreWeights(submesh, positions.size(), object),
                     file.Vertices(top, meshNode, mesh, true), FileWeights(mesh), tolerance);
    for (std::size_t v = 0; v < positions.size(); ++v)
        ASSERT_GE(vertexOf[v], 0) << "OGRE vertex " << v << " has no vertex of the file at its place and weights";
    const int fps = document->GetFps();
    std::size_t index = 0;
    for (const BaseTake* take = document->GetFirstTake(); take != nullptr; take = take->GetNext(), ++index) {
        const std::string name = take->GetName().Utf8();
        SCOPED_TRACE(name);
        ASSERT_LT(index, scene->mNumAnimations);
        ASSERT_TRUE(skeleton->hasAnimation(name));
        const double endSeconds = host::DurationSeconds(*scene->mAnimations[index]);
        const LONG first = take->GetFirstFrame();
        for (LONG frame = first; frame <= take->GetLastFrame(); ++frame) {
            file.PoseAt(index, host::FrameSeconds(frame - first, fps, endSeconds));
            const std::vector<DVector> expected = file.Vertices(top, meshNode, mesh, false);
            // The time as the file gives it: the frame's time less the take's start.
            const float seconds = static_cast<float>(frame) / fps - static_cast<float>(first) / fps;
            const auto actual = OgreSkinned(submesh, *skeleton, name, seconds);
            double deviation = 0;
            std::size_t worst = 0;
            for (std::size_t v = 0; v < positions.size(); ++v) {
                const double d = (expected[static_cast<std::size_t>(vertexOf[v])] - actual[v]).Length();
                if (d > deviation) {
                    deviation = d;
                    worst = v;
                }
            }
            ASSERT_LE(deviation, tolerance + shortfall * diagonal) << "at frame " << frame << ", OGRE vertex " << worst;
        }
    }
    EXPECT_EQ(index, scene->mNumAnimations);
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, OgreSkinningOfImport,
                         testing::Values("glTF2/simple_skin/simple_skin.gltf", "X/anim_test.x", "X/Testwuson.X",
                                         "X/BCN_Epileptic.X", "FBX/huesitos.fbx",
                                         "BVH/01_01.bvh", "CSM/ThomasFechten.csm", "SMD/WusonSMD.smd",
                                         "MDL/MDL (HL1)/unnamed_bones.mdl"));
INSTANTIATE_TEST_SUITE_P(WrittenModels, OgreSkinningOfImport,
                         testing::Values("animated_mesh_node", "animated_node_between", "scaled_mesh_node",
                                         "animated_joint_scale", "mirrored_joint", "stretched_joint",
                                         "turned_mesh_node", "rest_away_from_bind"));

// More than 4 influences and weight sums from 0.94 to 1.38: the export says
// so on the console.
TEST(AssimpWeightAudit, ModelWithMoreThanFourInfluencesIsReported)
{
    const std::string path = Model("FBX/animation_with_skeleton.fbx");
    if (path.empty())
        GTEST_SKIP() << "animation_with_skeleton.fbx is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    BaseObject* object = FindPolygonObject(document->GetFirstObject(), "Cube");
    ASSERT_NE(object, nullptr);
    testing_support::ScriptedUi ui;
    Umbrix command;
    command.runParameters.exportSkeleton = 1;
    testing_support::TempDir folder;
    const std::string meshXml = folder / "Cube.mesh.xml";
    Filename name(meshXml.c_str());
    ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &name), WriteOutcome::written);
    ASSERT_EQ(ui.console.size(), 1u);
    EXPECT_EQ(ui.console[0].rfind("Object \"Cube\": OGRE changes the weights of ", 0), 0u) << ui.console[0];
    EXPECT_NE(ui.console[0].find(" with more than 4 weights, the strongest it drops "), std::string::npos)
        << ui.console[0];
    EXPECT_NE(ui.console[0].find(" not summing to 1"), std::string::npos) << ui.console[0];
}

}  // namespace
