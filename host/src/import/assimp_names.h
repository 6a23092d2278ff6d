// Names for what the document refers to by name: bones (their weight maps
// and restriction tags name them), meshes (their objects name the exported
// files) and materials (texture tags link them). What the file leaves
// unnamed gets a name no other part of the file uses.
#pragma once

#include <assimp/scene.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {

class AssimpNames {
public:
    // `skeletonNodes`: the nodes that become bone objects.
    AssimpNames(const aiScene& scene, const std::unordered_set<const aiNode*>& skeletonNodes);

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
    unsigned bonesNamed_ = 0;
};

}  // namespace host
