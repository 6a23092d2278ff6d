// Real models of Debian's assimp-testmodels, imported and exported whole:
// every top-level object's files convert, the triangles written are the
// triangles assimp holds, skinned files get a skeleton, and OGRE's playback
// of them is assimp's own evaluation of the file.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "assimp_node_pose.h"
#include "document_files.h"
#include "command/exportable.h"
#include "exporter.h"
#include "host_pose.h"
#include "ogre_blend.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using host::DMatrix;
using ogre_support::PosedTriangle;
using DVector = aiVector3t<double>;

constexpr const char* ANIMATION = "Take";
constexpr double kToleranceOfSize = 1e-4;
const double kSampledFractions[] = {0.0, 0.3, 0.7, 1.0};

Ogre::Vector3 ToOgre(const DVector& v)
{
    return Ogre::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// assimp's own evaluation of the meshes below one node, in that node's
// space: a skinned mesh by its bones at `seconds` (each vertex's strongest
// weights, renormalised, as OGRE keeps them), any other mesh where its node
// rests. Polygons are fans from their first corner, as the import makes them.
class AssimpEvaluation {
public:
    AssimpEvaluation(const aiScene& scene) : scene_(scene), rest_(scene, nullptr), posed_(scene, Animation(scene)) {}

    std::vector<PosedTriangle> Triangles(const aiNode* top, double seconds)
    {
        posed_.PoseAt(seconds);
        std::vector<PosedTriangle> triangles;
        Add(top, top, &triangles);
        return triangles;
    }

    // Whether a mesh below the node has bones.
    bool Skinned(const aiNode* node) const
    {
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (scene_.mMeshes[node->mMeshes[i]]->HasBones())
                return true;
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (Skinned(node->mChildren[i]))
                return true;
        return false;
    }

private:
    static const aiAnimation* Animation(const aiScene& scene)
    {
        return scene.mNumAnimations > 0 ? scene.mAnimations[0] : nullptr;
    }

    void Add(const aiNode* top, const aiNode* node, std::vector<PosedTriangle>* triangles)
    {
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const aiMesh& mesh = *scene_.mMeshes[node->mMeshes[i]];
            const std::vector<Ogre::Vector3> vertices =
                mesh.HasBones() ? Skinned(mesh, host::Inverse(posed_.Global(top)))
                                : Placed(mesh, host::Inverse(rest_.Global(top)) * rest_.Global(node));
            for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
                const aiFace& face = mesh.mFaces[f];
                for (unsigned k = 1; face.mNumIndices >= 3 && k + 1 < face.mNumIndices; ++k)
                    triangles->push_back({{vertices[face.mIndices[0]], vertices[face.mIndices[k]],
                                           vertices[face.mIndices[k + 1]]}});
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            Add(top, node->mChildren[i], triangles);
    }

    static std::vector<Ogre::Vector3> Placed(const aiMesh& mesh, const DMatrix& placement)
    {
        std::vector<Ogre::Vector3> vertices;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            vertices.push_back(ToOgre(placement * DVector(p.x, p.y, p.z)));
        }
        return vertices;
    }

    std::vector<Ogre::Vector3> Skinned(const aiMesh& mesh, const DMatrix& toTop) const
    {
        std::vector<std::vector<std::pair<float, DMatrix>>> influences(mesh.mNumVertices);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            const aiNode* node = scene_.mRootNode->FindNode(bone.mName);
            const DMatrix move = node != nullptr ? toTop * posed_.Global(node) * host::ToDouble(bone.mOffsetMatrix)
                                                 : DMatrix();
            for (unsigned w = 0; w < bone.mNumWeights; ++w)
                if (bone.mWeights[w].mWeight > 0)
                    influences[bone.mWeights[w].mVertexId].emplace_back(bone.mWeights[w].mWeight, move);
        }
        std::vector<Ogre::Vector3> vertices;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            const DVector point(p.x, p.y, p.z);
            vertices.push_back(ToOgre(testing_support::OgreBlended(influences[v], point, toTop * point)));
        }
        return vertices;
    }

    const aiScene& scene_;
    host::NodePoses rest_;
    host::NodePoses posed_;
};

// The node a top-level object was made from: the root when it holds meshes,
// else the first of the root's children of that name not taken yet.
const aiNode* NodeOf(const aiScene& scene, BaseObject* object, std::set<const aiNode*>* taken)
{
    const aiNode* root = scene.mRootNode;
    if (root->mNumMeshes > 0)
        return root;
    for (unsigned i = 0; i < root->mNumChildren; ++i) {
        const aiNode* child = root->mChildren[i];
        if (object->GetName().Utf8() == child->mName.C_Str() && taken->insert(child).second)
            return child;
    }
    return nullptr;
}

class AssimpModelExport : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        command.runParameters.exportUV = 1;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.animationName = ANIMATION;
    }

    // Converts one written file; the binary's path, or "".
    std::string Converted(const std::string& xml) { return ogre_support::ConvertedBinary(xml); }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
};

TEST_P(AssimpModelExport, EveryObjectReachesOgreAsAssimpHoldsIt)
{
    const std::string path = testing_support::AssimpTestModel(GetParam());
    if (path.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    ASSERT_TRUE(document) << error;
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    ASSERT_NE(scene, nullptr);
    AssimpEvaluation assimp(*scene);
    const LONG lastFrame = document->GetMaxTime().GetFrame(document->GetFps());
    command.runParameters.endFrame = static_cast<Real>(lastFrame);

    std::set<const aiNode*> taken;
    int exported = 0;
    for (BaseObject* object = document->GetFirstObject(); object != nullptr; object = object->GetNext()) {
        if (!IsExportable(object) || !HasSubmeshes(object))
            continue;
        const std::string base = folder / ("object" + std::to_string(++exported));
        SCOPED_TRACE(object->GetName().Utf8() + " as " + base);
        const aiNode* node = NodeOf(*scene, object, &taken);
        ASSERT_NE(node, nullptr);
        Filename meshName((base + ".mesh.xml").c_str()), skeletonName((base + ".skeleton.xml").c_str());
        ASSERT_EQ(command.WriteMeshXMLFile(object, document.get(), &meshName), WriteOutcome::written);
        const WriteOutcome skeletonOutcome = command.WriteSkeletonXMLFile(object, document.get(), &skeletonName);
        ASSERT_EQ(skeletonOutcome == WriteOutcome::written, assimp.Skinned(node)) << "skinned files get a skeleton";

        const std::string meshBinary = Converted(base + ".mesh.xml");
        ASSERT_FALSE(meshBinary.empty());
        Ogre::MeshPtr mesh = ogre_support::LoadMesh(meshBinary, &error);
        ASSERT_TRUE(mesh) << error;
        Ogre::SkeletonPtr skeleton;
        if (skeletonOutcome == WriteOutcome::written) {
            const std::string skeletonBinary = Converted(base + ".skeleton.xml");
            ASSERT_FALSE(skeletonBinary.empty());
            skeleton = ogre_support::LoadSkeleton(skeletonBinary, &error);
            ASSERT_TRUE(skeleton) << error;
        }
        for (double fraction : skeleton ? std::vector<double>(std::begin(kSampledFractions), std::end(kSampledFractions))
                                        : std::vector<double>{0.0}) {
            const double seconds = std::floor(fraction * lastFrame) / document->GetFps();
            SCOPED_TRACE("at " + std::to_string(seconds) + " s");
            const std::vector<PosedTriangle> expected = assimp.Triangles(node, seconds);
            const std::vector<PosedTriangle> actual =
                ogre_support::PosedTriangles(*mesh, skeleton.get(), ANIMATION, static_cast<float>(seconds));
            const double tolerance = kToleranceOfSize * testing_support::Extent(expected);
            EXPECT_EQ(testing_support::TriangleMismatch(expected, actual, tolerance), "");
        }
    }
    EXPECT_GT(exported, 0);
}

INSTANTIATE_TEST_SUITE_P(Models, AssimpModelExport,
                         ::testing::Values("glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                                           "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                                           "Collada/box_nested_animation.dae",
                                           "FBX/cubes_with_mirroring_and_pivot.fbx", "OBJ/regr01.obj",
                                           "OBJ/cube_usemtl.obj"));

}  // namespace
