// Evaluation of assimp's node animation channels: linear position and scale,
// spherical linear rotation, first and last keys held outside the keys.
#include "assimp_node_pose.h"

#include <algorithm>
#include <cmath>

namespace host {

// Computes the local and global matrices of a scene's nodes at a given time, in double precision.
// The constructor flattens the node tree into arrays in depth-first order and sorts each
// animation's channels by node index. PoseAt() then makes one animation current and fills local_
// and global_, which Relative() reads, so its answers belong to the latest PoseAt(). Nodes without
// a channel in the current animation keep their rest transformation.
DMatrix ToDouble(const aiMatrix4x4& m)
{
    return DMatrix(m.a1, m.a2, m.a3, m.a4, m.b1, m.b2, m.b3, m.b4, m.c1, m.c2, m.c3, m.c4, m.d1, m.d2, m.d3,
                   m.d4);
}

// Takes a copy because assimp's Inverse() changes the matrix it is called on.
DMatrix Inverse(DMatrix m)
{
    return m.Inverse();
}

double TicksPerSecond(const aiAnimation& animation)
{
    return animation.mTicksPerSecond > 0 ? animation.mTicksPerSecond : kDefaultTicksPerSecond;
}

double DurationSeconds(const aiAnimation& animation)
{
    return std::max(0.0, animation.mDuration) / TicksPerSecond(animation);
}

double LastFrame(double seconds, int fps)
{
    // A product such as 0.9666... s x 30 lands a hair above 29: that is frame 29.
    constexpr double kFrameTolerance = 1e-6;
    // Rounds up so that the last frame reaches the end: 1.01 s at 30 fps is 30.3, so frame 31,
    // whose time FrameSeconds() cuts back to 1.01 s.
    return std::max(0.0, std::ceil(seconds * fps - kFrameTolerance));
}

double FrameSeconds(int frame, int fps, double endSeconds)
{
    return std::min(static_cast<double>(frame) / fps, endSeconds);
}

namespace {

using DVector = aiVector3t<double>;
using DQuaternion = aiQuaterniont<double>;

DVector ToDouble(const aiVector3D& v)
{
    return DVector(v.x, v.y, v.z);
}

DQuaternion ToDouble(const aiQuaternion& q)
{
    return DQuaternion(q.w, q.x, q.y, q.z);
}

// Index of the last key at or before `ticks`, and the blend towards the next.
template <typename Key>
std::pair<unsigned, double> Segment(const Key* keys, unsigned count, double ticks)
{
    // Needs at least one key. This test and the next also settle a single key, so the search below
    // runs only strictly between the first and last key.
    if (ticks <= keys[0].mTime)
        return {0, 0.0};
    if (ticks >= keys[count - 1].mTime)
        return {count - 1, 0.0};
    const Key* next = std::upper_bound(keys, keys + count, ticks,
                                       [](double t, const Key& key) { return t < key.mTime; });
    // With keys at 0, 10 and 20 and ticks 15, next is the key at 20, index is 1 and the blend 0.5.
    // A next key exists here, so index + 1 stays in range.
    const auto index = static_cast<unsigned>(next - keys) - 1;
    const double span = keys[index + 1].mTime - keys[index].mTime;
    return {index, span > 0 ? (ticks - keys[index].mTime) / span : 0.0};
}

DVector Interpolate(const aiVectorKey* keys, unsigned count, double ticks, const DVector& fallback)
{
    if (count == 0)
        return fallback;
    const auto [index, blend] = Segment(keys, count, ticks);
    const DVector from = ToDouble(keys[index].mValue);
    // Also keeps the line below from reading past the last key, for which Segment() returns a
    // blend of 0.
    if (blend == 0.0)
        return from;
    return from + (ToDouble(keys[index + 1].mValue) - from) * blend;
}

DQuaternion Interpolate(const aiQuatKey* keys, unsigned count, double ticks, const DQuaternion& fallback)
{
    if (count == 0)
        return fallback;
    const auto [index, blend] = Segment(keys, count, ticks);
    DQuaternion result = ToDouble(keys[index].mValue);
    if (blend != 0.0)
        DQuaternion::Interpolate(result, ToDouble(keys[index].mValue), ToDouble(keys[index + 1].mValue), blend);
    // Keys need not be of unit length, but the matrix made from the quaternion in Compose() takes
    // it to be.
    return result.Normalize();
}

// Translation x rotation x scale: the scale acts along the node's own axes.
// (assimp's matrix constructor from the three scales the rows, as if the
// scale came after the rotation, which is not how files mean it.)
DMatrix Compose(const DVector& scale, const DQuaternion& rotation, const DVector& position)
{
    const aiMatrix3x3t<double> turn = rotation.GetMatrix();
    DMatrix m(turn);
    for (unsigned row = 0; row < 3; ++row) {
        // Scales the columns, which are the images of the node's axes: a scale of (2, 1, 1)
        // doubles the first column only.
        m[row][0] *= scale.x;
        m[row][1] *= scale.y;
        m[row][2] *= scale.z;
    }
    m.a4 = position.x;
    m.b4 = position.y;
    m.c4 = position.z;
    return m;
}

DMatrix EvaluateChannel(const aiNodeAnim& channel, const DMatrix& rest, double ticks)
{
    DVector restScale, restPosition;
    DQuaternion restRotation;
    // The rest pose stands in for each part without keys: a channel with rotation keys alone keeps
    // the node's own position and scale.
    rest.Decompose(restScale, restRotation, restPosition);
    const DVector position = Interpolate(channel.mPositionKeys, channel.mNumPositionKeys, ticks, restPosition);
    const DQuaternion rotation = Interpolate(channel.mRotationKeys, channel.mNumRotationKeys, ticks, restRotation);
    const DVector scale = Interpolate(channel.mScalingKeys, channel.mNumScalingKeys, ticks, restScale);
    return Compose(scale, rotation, position);
}

}  // namespace

NodePoses::NodePoses(const aiScene& scene, const aiAnimation* animation)
    : NodePoses(scene, animation != nullptr ? std::vector<const aiAnimation*>{animation}
                                            : std::vector<const aiAnimation*>{})
{
}

NodePoses::NodePoses(const aiScene& scene, const std::vector<const aiAnimation*>& animations)
{
    if (scene.mRootNode != nullptr)
        Collect(scene.mRootNode, 0);
    channel_.assign(nodes_.size(), nullptr);
    animated_.assign(nodes_.size(), false);
    if (!animations.empty()) {
        std::unordered_map<std::string, std::size_t> byName;
        for (std::size_t i = nodes_.size(); i-- > 0;)
            byName[nodes_[i]->mName.C_Str()] = i;  // the first node of a name wins
        for (const aiAnimation* animation : animations)
            FindChannels(*animation, byName);
        // PoseAt(0) below finds animation 0 already current and does not call Use(), so its
        // channels must be put in place here.
        Use(0);
    }
    local_.resize(nodes_.size());
    global_.resize(nodes_.size());
    PoseAt(0, 0.0);
}

void NodePoses::FindChannels(const aiAnimation& animation,
                             const std::unordered_map<std::string, std::size_t>& byName)
{
    // channel_ serves as the scratch record of nodes already met, so it must be all null on entry
    // and is null again on return. animated_ is not reset and gathers the nodes of all animations.
    AnimationChannels found{&animation, {}};
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim* channel = animation.mChannels[c];
        const auto node = byName.find(channel->mNodeName.C_Str());
        if (node == byName.end() || channel_[node->second] != nullptr)
            continue;  // the first channel of a node counts
        channel_[node->second] = channel;
        animated_[node->second] = true;
        found.channels.emplace_back(node->second, channel);
    }
    // Cleared channel by channel, so that many animations cost their channels only.
    for (const auto& [node, channel] : found.channels)
        channel_[node] = nullptr;
    animations_.push_back(std::move(found));
}

void NodePoses::Use(std::size_t animation)
{
    for (const auto& [node, channel] : animations_[current_].channels)
        channel_[node] = nullptr;
    current_ = animation;
    for (const auto& [node, channel] : animations_[current_].channels)
        channel_[node] = channel;
}

void NodePoses::Collect(const aiNode* node, std::size_t parent)
{
    const std::size_t index = nodes_.size();
    index_[node] = index;
    nodes_.push_back(node);
    parent_.push_back(nodes_.size() == 1 ? index : parent);
    end_.push_back(0);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        Collect(node->mChildren[i], index);
    // A node's subtree is the range from its index up to, not including, end_. For a root with
    // children A and C, where A has a child B, the order is root, A, B, C and the ends are 4, 3,
    // 3, 4.
    end_[index] = nodes_.size();
}

void NodePoses::PoseAt(std::size_t animation, double seconds)
{
    double ticks = 0.0;
    if (animation < animations_.size()) {
        if (animation != current_)
            Use(animation);
        ticks = seconds * TicksPerSecond(*animations_[animation].animation);
    }
    // A parent comes before its children in nodes_, so its global matrix is already that of the
    // new time. The root is its own parent.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const DMatrix rest = ToDouble(nodes_[i]->mTransformation);
        local_[i] = channel_[i] != nullptr ? EvaluateChannel(*channel_[i], rest, ticks) : rest;
        global_[i] = parent_[i] == i ? local_[i] : global_[parent_[i]] * local_[i];
    }
}

const aiNode* NodePoses::Parent(const aiNode* node) const
{
    const std::size_t index = IndexOf(node);
    return parent_[index] == index ? nullptr : nodes_[parent_[index]];
}

DMatrix NodePoses::Relative(const aiNode* node, const aiNode* reference) const
{
    const std::size_t top = IndexOf(reference);
    std::size_t at = IndexOf(node);
    // Outside the reference's subtree the way goes through the global matrices. Inside it, the
    // local matrices are multiplied from the node upwards, which needs no inverse and so works
    // under a zero scale; for the reference itself the result is the identity.
    if (at < top || at >= end_[top])
        return Inverse(global_[top]) * global_[at];
    DMatrix chain;
    for (; at != top; at = parent_[at])
        chain = local_[at] * chain;
    return chain;
}

}  // namespace host
