// assimp's own evaluation of a model file as a viewer of its format shows
// it, the reference for what an exported mesh must show alone in OGRE:
// every mesh below a top-level node in the file's world, turned to Y up
// where assimp leaves a Z-up format as it is (.blend, .smd, .cob, .hmp;
// FBX whose UpAxis says Z), less the top-level node's position; a mesh
// with morph targets first moved by them, base + Σ weight × (target −
// base), the weights its morph channel's keys linear between them; a
// skinned mesh as Σ weight × global(bone) × offset × point (the four
// strongest weights a vertex, renormalised, as OGRE keeps them), its nodes
// posed by the keys as assimp stores them; texture coordinates with v running down the image
// (1 - v), as OGRE's run. Polygons are fans from their first corner.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <memory>
#include <string>
#include <vector>

#include "assimp_node_pose.h"
#include "c4d.h"
#include "ogre_support.h"

namespace testing_support {

class FileEvaluation {
public:
    // How a vertex's weights blend: as OGRE keeps them, or every weight as
    // the file gives it, unscaled (a vertex no bone weights goes to 0), as
    // the host's document holds them.
    enum class Weights { keptByOgre, asGiven };

    // Reads `path` as the importer reads it; Scene() is null when assimp cannot.
    explicit FileEvaluation(const std::string& path, Weights weights = Weights::keptByOgre);

    const aiScene* Scene() const { return scene_; }
    // The node a top-level object of the imported document was made from:
    // the node of its name among the root's children (or the root itself,
    // when it holds meshes), a node of a name assimp made up going by the
    // file's name, an unnamed node of one mesh by any; null when none is
    // left. Call in the document's order.
    const aiNode* TopLevelNode(const BaseObject& object);
    // Whether a mesh on or below `node` has bones.
    bool Skinned(const aiNode* node) const;
    // Where `node` stands at rest in the file's world, turned to Y up.
    host::DMatrix RestInWorld(const aiNode* node) const { return axes_ * rest_->Global(node); }

    // The meshes on and below `top` as the file shows them at `seconds`
    // into animation number `animation`; nodes without bones where they rest.
    std::vector<ogre_support::PosedTriangle> Shown(const aiNode* top, std::size_t animation, double seconds);
    // The same as stored: each skin bound where the file stands it at rest
    // when its bones' rest placements times their offsets agree, else by the
    // offsets in the space of the format (glTF and X: the scene's; the
    // others: the mesh node's).
    std::vector<ogre_support::PosedTriangle> Stored(const aiNode* top);

    // Poses the nodes and the morph targets' weights as at `seconds` into
    // animation number `animation`.
    void PoseAt(std::size_t animation, double seconds);
    // The vertices of `mesh` on `meshNode` in the space of `top`'s position,
    // as stored or as posed by PoseAt.
    std::vector<aiVector3t<double>> Vertices(const aiNode* top, const aiNode* meshNode, const aiMesh& mesh,
                                             bool stored) const;

private:
    void Add(const aiNode* top, const aiNode* node, bool stored, std::vector<ogre_support::PosedTriangle>* out);
    std::vector<double> MorphWeights(const aiNode* meshNode, const aiMesh& mesh) const;
    std::vector<aiVector3t<double>> Points(const aiNode* meshNode, const aiMesh& mesh, bool stored) const;
    std::vector<aiVector3t<double>> Skin(const aiMesh& mesh, const std::vector<aiVector3t<double>>& points,
                                         const host::NodePoses& poses, const host::DMatrix& toTop,
                                         const host::DMatrix& bound, Weights weights) const;
    host::DMatrix Bound(const aiMesh& mesh, const aiNode* meshNode) const;

    Assimp::Importer importer_;
    const aiScene* scene_ = nullptr;
    std::string path_;
    Weights weights_;
    host::DMatrix axes_;
    std::unique_ptr<host::NodePoses> rest_, posed_;
    std::size_t posedAnimation_ = 0;
    double posedSeconds_ = 0;
    std::size_t nextTop_ = 0;
};

}  // namespace testing_support
