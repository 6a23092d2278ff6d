// A skin's bind placement: compared by where two placements put the corners
// of the mesh's box, so that a skin counts as posed alike when no vertex
// lies apart by more than a small part of its size.
#include "import/assimp_skin_bind.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace host {
namespace {

constexpr double kPoseTolerance = 1e-4;  // of the box's diagonal

using DVector = aiVector3t<double>;

// The eight corners of the box around the mesh's vertices.
std::vector<DVector> BoxCorners(const aiMesh& mesh)
{
    if (mesh.mNumVertices == 0)
        return {DVector()};
    aiVector3D low = mesh.mVertices[0], high = low;
    for (unsigned v = 1; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        low = aiVector3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = aiVector3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    std::vector<DVector> corners;
    for (int i = 0; i < 8; ++i)
        corners.emplace_back((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
    return corners;
}

class PoseComparison {
public:
    explicit PoseComparison(const aiMesh& mesh) : corners_(BoxCorners(mesh)) {}

    bool Alike(const DMatrix& a, const DMatrix& b) const
    {
        double apart = 0;
        DVector low, high;
        for (std::size_t i = 0; i < corners_.size(); ++i) {
            const DVector p = a * corners_[i];
            const DVector q = b * corners_[i];
            apart = std::max(apart, (p - q).Length());
            low = i == 0 ? p : DVector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = i == 0 ? p : DVector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        return apart <= kPoseTolerance * (high - low).Length();
    }

private:
    std::vector<DVector> corners_;
};

bool Weights(const aiBone& bone)
{
    for (unsigned w = 0; w < bone.mNumWeights; ++w)
        if (bone.mWeights[w].mWeight != 0)
            return true;
    return false;
}

// Each weighting bone's rest placement times its offset matrix: where the
// bone at rest puts the mesh.
std::vector<DMatrix> RestPlacements(const aiScene& scene, const aiMesh& mesh, const NodePoses& rest,
                                    const DMatrix& axes)
{
    std::vector<DMatrix> placements;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const aiNode* node = scene.mRootNode->FindNode(bone.mName);
        if (node != nullptr && Weights(bone))
            placements.push_back(axes * rest.Global(node) * ToDouble(bone.mOffsetMatrix));
    }
    return placements;
}

}  // namespace

DMatrix SkinBindPlacement(const aiScene& scene, const aiMesh& mesh, const NodePoses& rest, const DMatrix& axes,
                          const aiNode* meshNode, OffsetSpace formatRule)
{
    const PoseComparison compare(mesh);
    const std::vector<DMatrix> placements = RestPlacements(scene, mesh, rest, axes);
    const bool bindPose = !placements.empty() && std::all_of(placements.begin(), placements.end(), [&](const DMatrix& p) {
        return compare.Alike(p, placements.front());
    });
    if (bindPose)
        return placements.front();
    return formatRule == OffsetSpace::scene ? axes : axes * rest.Global(meshNode);
}

}  // namespace host
