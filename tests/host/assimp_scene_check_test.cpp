// The checks of an assimp scene before it is mapped: a table of small
// scenes built in memory, each broken in one place, and the reason given.
#include <gtest/gtest.h>

#include <assimp/anim.h>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <functional>
#include <limits>
#include <memory>

#include "assimp_scene_check.h"

namespace {

// Builds one valid scene in memory, lets a table row damage it, and compares what host::CheckScene
// returns with the exact text expected for that row. SoundScene assembles the scene from Node,
// Triangle and Take, and the rows reach into it by fixed positions, so the layout built there and
// the table must change together. The test body builds a new scene for every row, so no damage
// carries over. The aiScene owns everything hung on it and frees it after the check, so a row must
// leave pointers and counts that its destructor can still walk.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

// The assimp structs release their lists with delete[], so the copy has to come from new[]. The
// length is not kept here: the caller sets the matching mNum field itself, and the two must agree.
template <typename T>
T* Array(std::initializer_list<T> items)
{
    T* array = new T[items.size()];
    std::copy(items.begin(), items.end(), array);
    return array;
}

// Sets only the link upwards. The caller must also put the node into the parent's mChildren and
// count it there, which is what makes the parent own and free it.
aiNode* Node(const char* name, aiNode* parent)
{
    auto* node = new aiNode(name);
    node->mParent = parent;
    return node;
}

// A triangle with normals and texture coordinates, weighted to one bone.
aiMesh* Triangle()
{
    auto* mesh = new aiMesh;
    mesh->mName = aiString("Box");
    // The length of every per-vertex list below: positions, normals and texture coordinates each
    // hold three entries, and face indices and bone weights must stay under 3.
    mesh->mNumVertices = 3;
    mesh->mVertices = Array<aiVector3D>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->mNormals = Array<aiVector3D>({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    mesh->mTextureCoords[0] = Array<aiVector3D>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Two components, u and v. The vector still has a z, which is why messages about texture
    // coordinates print three numbers.
    mesh->mNumUVComponents[0] = 2;
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = Array<unsigned>({0, 1, 2});
    auto* bone = new aiBone;
    // The same name as a node in SoundScene and the channel in Take: assimp ties bones, nodes and
    // channels together by name.
    bone->mName = aiString("Joint");
    bone->mNumWeights = 1;
    bone->mWeights = Array<aiVertexWeight>({{0, 1.0f}});
    mesh->mNumBones = 1;
    mesh->mBones = Array<aiBone*>({bone});
    return mesh;
}

aiAnimation* Take()
{
    auto* channel = new aiNodeAnim;
    channel->mNodeName = aiString("Joint");
    channel->mNumPositionKeys = 2;
    // Keys at ticks 0 and 10 span the whole mDuration of 10, which at 25 ticks per second is 0.4
    // seconds.
    channel->mPositionKeys = Array<aiVectorKey>({{0, {0, 0, 0}}, {10, {1, 0, 0}}});
    channel->mNumRotationKeys = 1;
    // A default aiQuaternion is the identity, with w = 1, so it is a usable rotation. The "zero
    // quaternion" row swaps it for one with all four parts zero.
    channel->mRotationKeys = Array<aiQuatKey>({{0, aiQuaternion()}});
    auto* animation = new aiAnimation;
    animation->mName = aiString("Take");
    animation->mDuration = 10;
    animation->mTicksPerSecond = 25;
    animation->mNumChannels = 1;
    animation->mChannels = Array<aiNodeAnim*>({channel});
    return animation;
}

// Root > Box (the mesh) and Root > Joint (its bone), one material, one animation.
std::unique_ptr<aiScene> SoundScene()
{
    auto scene = std::make_unique<aiScene>();
    aiNode* root = Node("Root", nullptr);
    aiNode* box = Node("Box", root);
    box->mNumMeshes = 1;
    // An index into scene->mMeshes, not a mesh of its own. With one mesh in the scene, 0 is the
    // only value in range.
    box->mMeshes = Array<unsigned>({0});
    root->mNumChildren = 2;
    // The order is relied on by the table: mChildren[0] is Box, which carries the mesh, and
    // mChildren[1] is Joint.
    root->mChildren = Array<aiNode*>({box, Node("Joint", root)});
    scene->mRootNode = root;
    scene->mNumMeshes = 1;
    scene->mMeshes = Array<aiMesh*>({Triangle()});
    scene->mNumMaterials = 1;
    // The mesh leaves mMaterialIndex at its default of 0, so a single material is enough to keep
    // it in range.
    scene->mMaterials = Array<aiMaterial*>({new aiMaterial});
    scene->mNumAnimations = 1;
    scene->mAnimations = Array<aiAnimation*>({Take()});
    return scene;
}

aiMesh& Mesh(aiScene& scene)
{
    return *scene.mMeshes[0];
}

aiNodeAnim& Channel(aiScene& scene)
{
    return *scene.mAnimations[0]->mChannels[0];
}

// One row of the table. breakIt changes a fresh scene in place, and reason is compared as a whole,
// so rewording a message in the checker means changing it here too.
struct BrokenScene {
    // Also becomes the test's name once other characters are replaced by underscores, so two rows
    // must still differ after that.
    const char* what;
    std::function<void(aiScene&)> breakIt;
    const char* reason;  // empty: the scene passes
};

class SceneCheck : public testing::TestWithParam<BrokenScene> {};

TEST_P(SceneCheck, GivesTheFirstFault)
{
    std::unique_ptr<aiScene> scene = SoundScene();
    GetParam().breakIt(*scene);
    EXPECT_EQ(host::CheckScene(*scene), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneCheck,
    testing::Values(
        BrokenScene{"sound", [](aiScene&) {}, ""},
        BrokenScene{"point cloud",
                    [](aiScene& s) {
                        // The list is freed, cleared and its count set to 0 together. Vertices
                        // without faces are a valid mesh, so the scene passes.
                        delete[] Mesh(s).mFaces;
                        Mesh(s).mFaces = nullptr;
                        Mesh(s).mNumFaces = 0;
                    },
                    ""},
        BrokenScene{"no meshes, as a file of lights",
                    [](aiScene& s) {
                        delete s.mMeshes[0];
                        delete[] s.mMeshes;
                        s.mMeshes = nullptr;
                        s.mNumMeshes = 0;
                        // The Box node still holds index 0 in its list. Without a count of 0 here
                        // it would refer to a mesh the scene no longer has.
                        s.mRootNode->mChildren[0]->mNumMeshes = 0;
                    },
                    ""},
        BrokenScene{"null child",
                    [](aiScene& s) {
                        // The entry becomes null while mNumChildren stays 2. The message counts
                        // children from 1, so index 1 is reported as "#2 of 2".
                        delete s.mRootNode->mChildren[1];
                        s.mRootNode->mChildren[1] = nullptr;
                    },
                    "node \"Root\": child #2 of 2 is missing (a null entry)"},
        // Some readers link a node to its grandparent; the child lists are what counts.
        BrokenScene{"parent link", [](aiScene& s) { s.mRootNode->mChildren[1]->mParent = nullptr; }, ""},
        BrokenScene{"normal, which the document does not take", [](aiScene& s) { Mesh(s).mNormals[0].z = kNan; },
                    ""},
        BrokenScene{"null mesh",
                    [](aiScene& s) {
                        delete s.mMeshes[0];
                        s.mMeshes[0] = nullptr;
                    },
                    "the scene: mesh #1 of 1 is missing (a null entry)"},
        BrokenScene{"mesh index", [](aiScene& s) { s.mRootNode->mChildren[0]->mMeshes[0] = 4; },
                    "node \"Box\": mesh index 4 is out of range (the scene has 1)"},
        BrokenScene{"node matrix", [](aiScene& s) { s.mRootNode->mChildren[1]->mTransformation.b4 = kNan; },
                    "node \"Joint\": the transformation is not finite"},
        BrokenScene{"position", [](aiScene& s) { Mesh(s).mVertices[1].y = -kInfinity; },
                    "mesh \"Box\": vertex 1: the position is not finite (1, -inf, 0)"},
        BrokenScene{"position of an unnamed mesh",
                    [](aiScene& s) {
                        // Without a name the message falls back to the mesh's place in the scene,
                        // counted from 1, while the vertex is still counted from 0: "mesh #1:
                        // vertex 2".
                        Mesh(s).mName = aiString("");
                        Mesh(s).mVertices[2].x = kInfinity;
                    },
                    "mesh #1: vertex 2: the position is not finite (inf, 1, 0)"},
        BrokenScene{"texture coordinate", [](aiScene& s) { Mesh(s).mTextureCoords[0][2].x = kInfinity; },
                    "mesh \"Box\": vertex 2: the texture coordinate is not finite (inf, 1, 0)"},
        BrokenScene{"texture coordinate of the first set, numbered 1",
                    [](aiScene& s) {
                        // Slot 0 has to be empty for slot 1 to count as the first set present. Its
                        // message names the UV set, unlike the one for slot 0.
                        delete[] Mesh(s).mTextureCoords[0];
                        Mesh(s).mTextureCoords[0] = nullptr;
                        Mesh(s).mTextureCoords[1] = Array<aiVector3D>({{0, 0, 0}, {1, kNan, 0}, {0, 1, 0}});
                    },
                    "mesh \"Box\": vertex 1: the texture coordinate of UV set 1 is not finite (1, nan, 0)"},
        // Left out of the mesh instead, with a note (the importer's tests).
        BrokenScene{"texture coordinate of a further set",
                    [](aiScene& s) {
                        // Slot 0 is still filled, so slot 2 is not the first set, and the same NaN
                        // that fails in the row above passes here.
                        Mesh(s).mTextureCoords[2] = Array<aiVector3D>({{0, 0, 0}, {1, kNan, 0}, {0, 1, 0}});
                    },
                    ""},
        BrokenScene{"colour",
                    [](aiScene& s) {
                        // The infinite alpha of the last vertex does not fail the scene: the
                        // expected reason is empty.
                        Mesh(s).mColors[0] = Array<aiColor4D>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, kInfinity}});
                    },
                    ""},
        BrokenScene{"face index", [](aiScene& s) { Mesh(s).mFaces[0].mIndices[2] = 7; },
                    "mesh \"Box\": face 0 names vertex 7 of 3"},
        BrokenScene{"material index", [](aiScene& s) { Mesh(s).mMaterialIndex = 2; },
                    "mesh \"Box\": material index 2 is out of range (the scene has 1)"},
        BrokenScene{"weighted vertex", [](aiScene& s) { Mesh(s).mBones[0]->mWeights[0].mVertexId = 9; },
                    "mesh \"Box\": bone \"Joint\" weights vertex 9 of 3"},
        BrokenScene{"weight", [](aiScene& s) { Mesh(s).mBones[0]->mWeights[0].mWeight = kNan; },
                    "mesh \"Box\": bone \"Joint\": the weight of vertex 0 is not finite (nan)"},
        BrokenScene{"offset matrix", [](aiScene& s) { Mesh(s).mBones[0]->mOffsetMatrix.a1 = kInfinity; },
                    "mesh \"Box\": bone \"Joint\": the offset matrix is not finite"},
        BrokenScene{"null bone",
                    [](aiScene& s) {
                        delete Mesh(s).mBones[0];
                        Mesh(s).mBones[0] = nullptr;
                    },
                    "mesh \"Box\": bone #1 of 1 is missing (a null entry)"},
        BrokenScene{"duration", [](aiScene& s) { s.mAnimations[0]->mDuration = kNan; },
                    "animation \"Take\": the duration is not finite (nan)"},
        BrokenScene{"key time", [](aiScene& s) { Channel(s).mPositionKeys[1].mTime = kInfinity; },
                    "animation \"Take\": channel \"Joint\": position key 1: the time is not finite (inf)"},
        BrokenScene{"key value", [](aiScene& s) { Channel(s).mPositionKeys[0].mValue.x = kNan; },
                    "animation \"Take\": channel \"Joint\": position key 0: the value is not finite (nan, 0, 0)"},
        BrokenScene{"zero quaternion", [](aiScene& s) { Channel(s).mRotationKeys[0].mValue = aiQuaternion(0, 0, 0, 0); },
                    "animation \"Take\": channel \"Joint\": rotation key 0: the quaternion is zero"},
        BrokenScene{"missing keys",
                    [](aiScene& s) {
                        // The count stays 1 with no list behind it, and the message quotes that
                        // count.
                        delete[] Channel(s).mRotationKeys;
                        Channel(s).mRotationKeys = nullptr;
                    },
                    "animation \"Take\": channel \"Joint\": rotation keys: the list of 1 is missing"}),
    [](const testing::TestParamInfo<BrokenScene>& info) {
        // Googletest wants names of letters, digits and underscores, without duplicates: "null
        // child" becomes "null_child". The cast matters because isalnum is undefined for a
        // negative char.
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
