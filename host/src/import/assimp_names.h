// Names for what the document refers to by name: bones (their weight maps
// and restriction tags name them), meshes (their objects name the exported
// files) and materials (texture tags link them). What the file leaves
// unnamed gets a name no other part of the file uses, and a top-level
// object that carries a name assimp made up for the file's root
// (`<3DSRoot>`, `RootNode`, ...) the model file's name.
#pragma once

#include <assimp/scene.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

class AssimpNames {
public:
    // `skeletonNodes`: the nodes that become bone objects; `modelPath`
    // names the file.
    AssimpNames(const aiScene& scene, const std::unordered_set<const aiNode*>& skeletonNodes,
                const std::string& modelPath);

    // The file's name, or `Material1`, `Material2`, ... by the material's place.
    const std::string& Material(unsigned index) const { return materials_.at(index); }
    // The file's name, or `Mesh1`, `Mesh2`, ... by the mesh's place.
    const std::string& Mesh(unsigned index) const { return meshes_.at(index); }
    // A skeleton node's name, or `Bone1`, `Bone2`, ... in the node tree's order.
    std::string Bone(const aiNode* node) const;
    // The name of the bone object an assimp bone weights, the same that
    // Bone() gives its node: assimp finds a bone's node by name, so an
    // unnamed bone weights the first unnamed node.
    std::string Bone(const aiBone& bone) const;
    // The name of a top-level object's node: a name assimp made up, or no
    // name on the file's root, gives way to the model file's base name
    // (`_2`, `_3`, ... for the second and further such nodes, or where the
    // file uses that name).
    std::string TopLevel(const aiNode* node, bool root);

private:
    // Every name the file uses; true when a mesh has an unnamed bone.
    bool CollectTaken(const aiScene& scene);
    // `base`, or with `_2`, `_3`, ... when the file or an earlier name has it.
    std::string Unique(const std::string& base);
    void NameBones(const aiNode* node, const std::unordered_set<const aiNode*>& skeletonNodes);

    std::unordered_set<std::string> taken_;
    std::vector<std::string> materials_;
    std::vector<std::string> meshes_;
    std::unordered_map<const aiNode*, std::string> bones_;  // unnamed skeleton nodes only
    std::string unnamedBone_;  // for an unnamed bone: its node's name, or one of its own
    std::string modelName_;    // the model file's name without folder and suffix
    std::unordered_map<const aiNode*, std::string> topLevel_;
    unsigned bonesNamed_ = 0;
};

}  // namespace host
