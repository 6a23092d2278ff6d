// assimp's evaluation of a file, in double precision, in the world of the
// file turned to Y up.
#include "file_evaluation.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "ogre_blend.h"

namespace testing_support {
namespace {

using host::DMatrix;
using DVector = aiVector3t<double>;
using ogre_support::PosedTriangle;

// Reads a model once with assimp and works out its triangles in doubles, either as stored or as
// posed at a time in an animation. The constructor fixes the axis turn and two sets of node
// placements, one at rest and one that PoseAt moves. Shown poses and then walks the nodes through
// Add, which asks Vertices for each mesh: Points applies the morph targets, then Skin or a single
// matrix places the result. Bound finds where a skin is attached. The pose and the cursor of
// TopLevelNode last between calls, so the order of calls matters. After a failed read only Scene
// may be used.
constexpr double kBindTolerance = 1e-4;  // of the mesh's size

std::string Lower(std::string text)
{
    // Taken as unsigned char because std::tolower is undefined for negative values, which bytes
    // above 127 are where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Suffix(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
}

// The formats that are Z up as assimp reads them: a quarter turn about X
// taking +Z to +Y.
DMatrix AxesOf(const aiScene& scene, const std::string& path)
{
    // Row by row: x stays, the new y is the old z and the new z is the old y negated, so (1, 2, 3)
    // becomes (1, 3, -2). It is a pure turn, so it does not change which way faces wind.
    const DMatrix zUp(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);
    const std::string suffix = Suffix(path);
    int up = 1;
    // Only an FBX file whose metadata gives UpAxis as 2 is turned; a missing key leaves `up` at 1
    // and the file as it is. The null test has to come before Get.
    const bool fbxZUp = suffix == "fbx" && scene.mMetaData != nullptr && scene.mMetaData->Get("UpAxis", up) && up == 2;
    const bool zUpFormat = suffix == "blend" || suffix == "smd" || suffix == "cob" || suffix == "hmp";
    return fbxZUp || zUpFormat ? zUp : DMatrix();
}

// An empty name does not count as made up; TopLevelNode has a rule of its own for it.
bool MadeUp(const std::string& name)
{
    return (!name.empty() && (name.front() == '<' || name.front() == '$')) || name == "RootNode" ||
           name == "ROOT" || name.rfind("nodes[", 0) == 0;
}

bool HoldsMesh(const aiNode* node)
{
    if (node->mNumMeshes > 0)
        return true;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (HoldsMesh(node->mChildren[i]))
            return true;
    return false;
}

Ogre::Vector3 ToOgre(const DVector& v)
{
    return Ogre::Vector3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

DVector ToDouble(const aiVector3D& v)
{
    return DVector(v.x, v.y, v.z);
}

// Of the upper 3 x 3 only, as an offset has no part in it. Add uses the sign: below zero the
// matrix mirrors.
double Determinant(const DMatrix& m)
{
    return m.a1 * (m.b2 * m.c3 - m.b3 * m.c2) - m.a2 * (m.b1 * m.c3 - m.b3 * m.c1) + m.a3 * (m.b1 * m.c2 - m.b2 * m.c1);
}

// Drops turn and scale on purpose: taking only this away in Vertices leaves the top node's own
// turn and scale in the points.
DMatrix Translation(const DMatrix& m)
{
    DMatrix offset;
    offset.a4 = m.a4;
    offset.b4 = m.b4;
    offset.c4 = m.c4;
    return offset;
}

}  // namespace

FileEvaluation::FileEvaluation(const std::string& path, Weights weights) : path_(path), weights_(weights)
{
    // Must be set before ReadFile. With pivots not preserved, assimp folds an FBX node's pivots
    // into its one transform instead of adding helper nodes to the tree.
    importer_.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    // The importer owns the scene, so nodes and meshes handed out live only as long as this
    // object. Joining identical vertices renumbers them, so vertex indices here are those after
    // the join.
    scene_ = importer_.ReadFile(path, aiProcess_JoinIdenticalVertices);
    if (scene_ == nullptr)
        return;
    axes_ = AxesOf(*scene_, path);
    rest_ = std::make_unique<host::NodePoses>(*scene_, nullptr);
    // Kept in the scene's order, since MorphWeights looks up mAnimations by the same index that
    // PoseAt is given.
    std::vector<const aiAnimation*> animations(scene_->mAnimations, scene_->mAnimations + scene_->mNumAnimations);
    posed_ = std::make_unique<host::NodePoses>(*scene_, animations);
}

// Goes through the root's children once, with nextTop_ as the cursor. Children passed over before
// a match are not offered again: with A, B and C, asking for B leaves only C. A name that matches
// nothing runs the cursor to the end, so later calls get null as well.
const aiNode* FileEvaluation::TopLevelNode(const BaseObject& object)
{
    const aiNode* root = scene_->mRootNode;
    // A root with meshes of its own, or without children, stands as the one top-level node: the
    // first call gets it, later ones null.
    if (root->mNumMeshes > 0 || root->mNumChildren == 0)
        return nextTop_++ == 0 ? root : nullptr;
    // The file's name without folder and last suffix: "in/car.v2.fbx" gives "car.v2". Without a
    // slash, npos + 1 wraps to 0 and the whole path is taken.
    std::string stem = path_.substr(path_.rfind('/') + 1);
    stem = stem.substr(0, stem.rfind('.'));
    const std::string name = object.GetName().Utf8();
    for (; nextTop_ < root->mNumChildren; ++nextTop_) {
        const aiNode* child = root->mChildren[nextTop_];
        const std::string own = child->mName.C_Str();
        // An unnamed node's object goes by its mesh's name or a generated one.
        if (own == name || (MadeUp(own) && HoldsMesh(child) && name.rfind(stem, 0) == 0) ||
            (own.empty() && child->mNumMeshes == 1))
            return root->mChildren[nextTop_++];
    }
    return nullptr;
}

bool FileEvaluation::Skinned(const aiNode* node) const
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        if (scene_->mMeshes[node->mMeshes[i]]->HasBones())
            return true;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (Skinned(node->mChildren[i]))
            return true;
    return false;
}

// The nodes are posed at once, while the morph weights are worked out from the remembered
// animation and time when Points asks for them.
void FileEvaluation::PoseAt(std::size_t animation, double seconds)
{
    posed_->PoseAt(animation, seconds);
    posedAnimation_ = animation;
    posedSeconds_ = seconds;
}

// The weight of each of the mesh's morph targets at the posed time: its
// morph channel's keys (by the node's name, or the mesh's) linear between
// them, the nearest outside them; its default weight where the animation
// has none for it.
std::vector<double> FileEvaluation::MorphWeights(const aiNode* meshNode, const aiMesh& mesh) const
{
    // Starts from the default weights; a target's entry is replaced only when the channel has keys
    // for it.
    std::vector<double> weights;
    for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t)
        weights.push_back(mesh.mAnimMeshes[t]->mWeight);
    // Also catches a file without animations, where even index 0 is past the end.
    if (posedAnimation_ >= scene_->mNumAnimations)
        return weights;
    const aiAnimation& animation = *scene_->mAnimations[posedAnimation_];
    const aiMeshMorphAnim* channel = nullptr;
    // Two passes, so that a channel with the node's name anywhere in the list wins over one with
    // the mesh's name.
    for (unsigned c = 0; c < animation.mNumMorphMeshChannels && channel == nullptr; ++c)
        if (animation.mMorphMeshChannels[c]->mName == meshNode->mName)
            channel = animation.mMorphMeshChannels[c];
    for (unsigned c = 0; c < animation.mNumMorphMeshChannels && channel == nullptr; ++c)
        if (animation.mMorphMeshChannels[c]->mName == mesh.mName)
            channel = animation.mMorphMeshChannels[c];
    if (channel == nullptr)
        return weights;
    // Key times are in ticks: at 24 ticks a second, 0.5 s is tick 12.
    const double ticks = posedSeconds_ * host::TicksPerSecond(animation);
    for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t) {
        // Each key lists the targets it sets, so this target's keys are gathered first; a key that
        // leaves the target out does not count as 0 for it.
        std::vector<std::pair<double, double>> keys;
        for (unsigned k = 0; k < channel->mNumKeys; ++k)
            for (unsigned i = 0; i < channel->mKeys[k].mNumValuesAndWeights; ++i)
                if (channel->mKeys[k].mValues[i] == t)
                    keys.emplace_back(channel->mKeys[k].mTime, channel->mKeys[k].mWeights[i]);
        if (keys.empty())
            continue;
        // Ends at the first key later than the time. The key before it is then at or before the
        // time, so the two never share a time and the division below is not by zero.
        std::size_t after = 0;
        while (after < keys.size() && keys[after].first <= ticks)
            ++after;
        if (after == 0 || after == keys.size())
            weights[t] = after == 0 ? keys.front().second : keys.back().second;
        else {
            const auto& a = keys[after - 1];
            const auto& b = keys[after];
            // Between keys (0, 0) and (10, 1), tick 4 gives 0 + 1 x 4 / 10 = 0.4.
            weights[t] = a.second + (b.second - a.second) * (ticks - a.first) / (b.first - a.first);
        }
    }
    return weights;
}

// The mesh's points as the file holds them, or, posed, moved by its morph
// targets: base + the sum of weight x (target - base).
std::vector<DVector> FileEvaluation::Points(const aiNode* meshNode, const aiMesh& mesh, bool stored) const
{
    std::vector<DVector> points;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        points.push_back(ToDouble(mesh.mVertices[v]));
    if (stored || mesh.mNumAnimMeshes == 0)
        return points;
    const std::vector<double> weights = MorphWeights(meshNode, mesh);
    for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t) {
        const aiAnimMesh& target = *mesh.mAnimMeshes[t];
        if (target.mVertices == nullptr)
            continue;
        // Each difference is taken from the mesh's own vertices, not from the points moved so far,
        // so the order of the targets does not matter: base 1 with targets 3 and 2 at weights 0.5
        // and 1 gives 1 + 1 + 1 = 3.
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            points[v] += (ToDouble(target.mVertices[v]) - ToDouble(mesh.mVertices[v])) * weights[t];
    }
    return points;
}

// Only a posed skin reads the moving poses. A stored skin goes by Bound alone, and a mesh without
// bones by its node at rest, even when a pose is set.
std::vector<DVector> FileEvaluation::Vertices(const aiNode* top, const aiNode* meshNode, const aiMesh& mesh,
                                              bool stored) const
{
    // Takes away the top node's position after the turn to Y up. With the top node at (5, 0, 0), a
    // world point (7, 0, 0) becomes (2, 0, 0).
    const DMatrix toTop = host::Inverse(Translation(axes_ * rest_->Global(top)));
    const std::vector<DVector> points = Points(meshNode, mesh, stored);
    if (mesh.HasBones() && !stored)
        return Skin(mesh, points, *posed_, toTop, Bound(mesh, meshNode), weights_);
    const DMatrix placement = toTop * (mesh.HasBones() ? Bound(mesh, meshNode) : axes_ * rest_->Global(meshNode));
    std::vector<DVector> vertices;
    for (const DVector& point : points)
        vertices.push_back(placement * point);
    return vertices;
}

// The pose has to be set before Add reads it, and it stays set afterwards for later calls of
// Vertices.
std::vector<PosedTriangle> FileEvaluation::Shown(const aiNode* top, std::size_t animation, double seconds)
{
    PoseAt(animation, seconds);
    std::vector<PosedTriangle> triangles;
    Add(top, top, false, &triangles);
    return triangles;
}

std::vector<PosedTriangle> FileEvaluation::Stored(const aiNode* top)
{
    std::vector<PosedTriangle> triangles;
    Add(top, top, true, &triangles);
    return triangles;
}

void FileEvaluation::Add(const aiNode* top, const aiNode* node, bool stored, std::vector<PosedTriangle>* out)
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh& mesh = *scene_->mMeshes[node->mMeshes[i]];
        const std::vector<DVector> vertices = Vertices(top, node, mesh, stored);
        // A mirrored mesh seen the right way round winds the other way.
        const bool mirrored = Determinant(mesh.HasBones() ? Bound(mesh, node) : axes_ * rest_->Global(node)) < 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // A face of corners 0 1 2 3 gives (0, 1, 2) and (0, 2, 3); points and lines give
            // nothing.
            for (unsigned k = 1; face.mNumIndices >= 3 && k + 1 < face.mNumIndices; ++k) {
                unsigned corners[3] = {face.mIndices[0], face.mIndices[k], face.mIndices[k + 1]};
                // Swapped as vertex numbers, before positions and texture coordinates are looked
                // up, so both follow together.
                if (mirrored)
                    std::swap(corners[1], corners[2]);
                PosedTriangle triangle;
                triangle.hasUv = mesh.HasTextureCoords(0);
                for (int c = 0; c < 3; ++c) {
                    triangle.corners[c] = ToOgre(vertices[corners[c]]);
                    if (triangle.hasUv) {
                        const aiVector3D& uv = mesh.mTextureCoords[0][corners[c]];
                        triangle.uv[c] = Ogre::Vector2(uv.x, 1.0f - uv.y);
                    }
                }
                out->push_back(triangle);
            }
        }
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        Add(top, node->mChildren[i], stored, out);
}

// In the space `toTop` takes the world to: weights that do not sum to 1
// blend differently in another.
std::vector<DVector> FileEvaluation::Skin(const aiMesh& mesh, const std::vector<DVector>& points,
                                          const host::NodePoses& poses, const DMatrix& toTop, const DMatrix& bound,
                                          Weights weights) const
{
    // Where a bone's weight takes the vertex when no node has the bone's name; OgreBlended is
    // handed the point placed by it too.
    const DMatrix unboned = toTop * bound;
    std::vector<std::vector<std::pair<float, DMatrix>>> influences(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const aiNode* node = scene_->mRootNode->FindNode(bone.mName);
        // Read from the right: the offset takes the point into the bone's space, the bone's
        // placement into the scene, then come the turn to Y up and the move to the top node.
        const DMatrix move =
            node != nullptr ? toTop * axes_ * poses.Global(node) * host::ToDouble(bone.mOffsetMatrix) : unboned;
        // assimp lists weights by bone; this turns them round into a list for each vertex, leaving
        // out those that are not above zero.
        for (unsigned w = 0; w < bone.mNumWeights; ++w)
            if (bone.mWeights[w].mWeight > 0)
                influences[bone.mWeights[w].mVertexId].emplace_back(bone.mWeights[w].mWeight, move);
    }
    std::vector<DVector> vertices;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const DVector& point = points[v];
        if (weights == Weights::keptByOgre) {
            vertices.push_back(OgreBlended(influences[v], point, unboned * point));
            continue;
        }
        // Nothing is scaled to a sum of 1: weights 0.5 and 0.25 of bones that both put the point
        // at (4, 0, 0) give (3, 0, 0), and a vertex without weights stays at the origin.
        DVector sum;
        for (const auto& [weight, move] : influences[v])
            sum += (move * point) * static_cast<double>(weight);
        vertices.push_back(sum);
    }
    return vertices;
}

// Where the skin is bound: where the bones at rest put it when they all put
// it where the first of them does, else by the offsets in the format's space.
DMatrix FileEvaluation::Bound(const aiMesh& mesh, const aiNode* meshNode) const
{
    // Looks for the first bone that has both a node and weights, and tries only that one: if the
    // bones agree at rest, each gives the same placement.
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const aiNode* node = scene_->mRootNode->FindNode(bone.mName);
        if (node == nullptr || bone.mNumWeights == 0)
            continue;
        const DMatrix first = axes_ * rest_->Global(node) * host::ToDouble(bone.mOffsetMatrix);
        // Uses the unmorphed points, the rest poses and no move to a top node, so that both sides
        // of the comparison stand in the same world.
        const std::vector<DVector> rested =
            Skin(mesh, Points(meshNode, mesh, true), *rest_, DMatrix(), first, Weights::keptByOgre);
        std::vector<DVector> placed;
        Ogre::Vector3 low(0, 0, 0), high(0, 0, 0);
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            placed.push_back(first * ToDouble(mesh.mVertices[v]));
            const Ogre::Vector3 p = ToOgre(placed.back());
            low = v == 0 ? p : Ogre::Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = v == 0 ? p : Ogre::Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // The diagonal of the placed mesh's box, so the tolerance grows with the model: a diagonal
        // of 2 allows a gap of 0.0002.
        const double size = (high - low).length();
        bool atBind = true;
        for (unsigned v = 0; v < mesh.mNumVertices && atBind; ++v)
            atBind = (rested[v] - placed[v]).Length() <= kBindTolerance * size;
        if (atBind)
            return first;
        break;
    }
    // Reached when the bones disagree at rest, or when no bone has both a node and weights.
    const std::string suffix = Suffix(path_);
    const bool inScene = suffix == "gltf" || suffix == "glb" || suffix == "x";
    return inScene ? axes_ : axes_ * rest_->Global(meshNode);
}

}  // namespace testing_support
