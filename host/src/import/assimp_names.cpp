// Names for the unnamed bones, meshes and materials of an assimp scene.
#include "import/assimp_names.h"

#include <assimp/material.h>

namespace host {
namespace {

constexpr const char* kBone = "Bone";
constexpr const char* kMesh = "Mesh";
constexpr const char* kMaterial = "Material";
constexpr const char* kModel = "Model";

// The names assimp's readers give a root or a frame of their own making
// (`<3DSRoot>`, `<MDL_bodyparts>`, `$dummy_root`, ...), and glTF's names
// of unnamed nodes by their place (`nodes[0]`).
bool IsMadeUpName(const std::string& name)
{
    static const char* const kMadeUp[] = {"$CSM_DummyRoot", "$dummy_root", "RootNode", "ROOT"};
    for (const char* madeUp : kMadeUp)
        if (name == madeUp)
            return true;
    if (name.size() > 2 && name.front() == '<' && name.back() == '>')
        return true;
    const std::string kGltfNode = "nodes[";
    // At least one digit is needed, and the first character that is not one must be the closing
    // bracket: `nodes[12]` matches, `nodes[]` and `nodes[1a]` do not.
    return name.size() > kGltfNode.size() + 1 && name.compare(0, kGltfNode.size(), kGltfNode) == 0 &&
           name.back() == ']' &&
           name.find_first_not_of("0123456789", kGltfNode.size()) == name.size() - 1;
}

// "models/Duck.dae": "Duck".
std::string ModelName(const std::string& path)
{
    std::string file = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    // Only the last extension goes, and a leading dot starts none: "a.b.dae" gives "a.b", ".dae"
    // stays whole.
    if (dot != std::string::npos && dot != 0)
        file.resize(dot);
    return file.empty() ? kModel : file;
}

// assimp compares names as C strings: a name is empty when its text is.
bool IsEmpty(const aiString& name)
{
    return name.C_Str()[0] == '\0';
}

std::string MaterialName(const aiMaterial& material)
{
    // Stays empty when the material has no name key, which the constructor takes as unnamed.
    aiString name;
    material.Get(AI_MATKEY_NAME, name);
    return name.C_Str();
}

void CollectNodeNames(const aiNode* node, std::unordered_set<std::string>* names)
{
    names->insert(node->mName.C_Str());
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        CollectNodeNames(node->mChildren[i], names);
}

}  // namespace

AssimpNames::AssimpNames(const aiScene& scene, const std::unordered_set<const aiNode*>& skeletonNodes,
                         const std::string& modelPath)
    : modelName_(ModelName(modelPath))
{
    // The file's own names must be in `taken_` before the first call of Unique, or a generated
    // name could equal one that comes later in the scene.
    const bool unnamedBones = CollectTaken(scene);
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        const std::string name = MaterialName(*scene.mMaterials[i]);
        // Numbered by place, not by how many lack a name: an unnamed third material is "Material3"
        // even after two named ones, or "Material3_2" if the file uses that name.
        materials_.push_back(!name.empty() ? name : Unique(kMaterial + std::to_string(i + 1)));
    }
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiString& name = scene.mMeshes[m]->mName;
        meshes_.push_back(!IsEmpty(name) ? name.C_Str() : Unique(kMesh + std::to_string(m + 1)));
    }
    NameBones(scene.mRootNode, skeletonNodes);
    if (unnamedBones) {
        // A bone refers to its node by name, so the unnamed bones share the name NameBones gave
        // the first node with an empty name; it has to run before this. Without such a node, or
        // with one outside the skeleton, they get a new numbered name.
        const auto node = bones_.find(scene.mRootNode->FindNode(""));
        unnamedBone_ = node != bones_.end() ? node->second : Unique(kBone + std::to_string(++bonesNamed_));
    }
}

bool AssimpNames::CollectTaken(const aiScene& scene)
{
    CollectNodeNames(scene.mRootNode, &taken_);
    bool unnamedBones = false;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        taken_.insert(scene.mMeshes[m]->mName.C_Str());
        for (unsigned b = 0; b < scene.mMeshes[m]->mNumBones; ++b) {
            taken_.insert(scene.mMeshes[m]->mBones[b]->mName.C_Str());
            unnamedBones = unnamedBones || IsEmpty(scene.mMeshes[m]->mBones[b]->mName);
        }
    }
    for (unsigned i = 0; i < scene.mNumMaterials; ++i)
        taken_.insert(MaterialName(*scene.mMaterials[i]));
    return unnamedBones;
}

void AssimpNames::NameBones(const aiNode* node, const std::unordered_set<const aiNode*>& skeletonNodes)
{
    // A parent is numbered before its children, and nodes that need no name use up no number.
    if (IsEmpty(node->mName) && skeletonNodes.count(node) != 0)
        bones_.emplace(node, Unique(kBone + std::to_string(++bonesNamed_)));
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        NameBones(node->mChildren[i], skeletonNodes);
}

std::string AssimpNames::Bone(const aiNode* node) const
{
    const auto generated = bones_.find(node);
    // An unnamed node outside the skeleton was given no name and comes back as an empty string.
    return generated != bones_.end() ? generated->second : std::string(node->mName.C_Str());
}

std::string AssimpNames::Bone(const aiBone& bone) const
{
    return IsEmpty(bone.mName) ? unnamedBone_ : std::string(bone.mName.C_Str());
}

std::string AssimpNames::TopLevel(const aiNode* node, bool root)
{
    const std::string name = node->mName.C_Str();
    if (!IsMadeUpName(name) && !(root && name.empty()))
        return name;
    // The name is kept per node because Unique reserves what it hands out: asking again for the
    // same node would turn "Duck" into "Duck_2".
    const auto known = topLevel_.find(node);
    if (known != topLevel_.end())
        return known->second;
    return topLevel_[node] = Unique(modelName_);
}

std::string AssimpNames::Unique(const std::string& base)
{
    std::string name = base;
    // The insertion both tests and reserves the name. With "Mesh1" taken, the next tries are
    // "Mesh1_2", "Mesh1_3" and so on.
    for (unsigned suffix = 2; !taken_.insert(name).second; ++suffix)
        name = base + "_" + std::to_string(suffix);
    return name;
}

}  // namespace host
