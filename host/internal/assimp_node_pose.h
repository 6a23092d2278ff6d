// The pose of every node of an assimp scene at a time of one of its
// animations: local and global matrices in double precision.
#pragma once

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace host {

using DMatrix = aiMatrix4x4t<double>;

DMatrix ToDouble(const aiMatrix4x4& m);
DMatrix Inverse(DMatrix m);

// Ticks per second of an animation; assimp leaves 0 where the file gives none.
constexpr double kDefaultTicksPerSecond = 25.0;
double TicksPerSecond(const aiAnimation& animation);
// The animation's length in seconds.
double DurationSeconds(const aiAnimation& animation);
// The document's last frame for an animation of `seconds` at `fps`: the
// first whole frame at or after its end, so that the end is sampled too.
double LastFrame(double seconds, int fps);
// The time at which `frame` is sampled: the frame's own time, or the end of
// the animation for a last frame that lies past it.
double FrameSeconds(int frame, int fps, double endSeconds);

class NodePoses {
public:
    // `animation` may be null: every node keeps its own transformation.
    NodePoses(const aiScene& scene, const aiAnimation* animation);
    // Poses by any of `animations`, one at a time; the first is posed at 0.
    NodePoses(const aiScene& scene, const std::vector<const aiAnimation*>& animations);

    // Poses every node as at `seconds` into the first animation.
    void PoseAt(double seconds) { PoseAt(0, seconds); }
    // Poses every node as at `seconds` into animation number `animation`
    // of those given (none given: every node at rest).
    void PoseAt(std::size_t animation, double seconds);
    // The node's matrix relative to its parent node, and to the scene root's parent.
    const DMatrix& Local(const aiNode* node) const { return local_[IndexOf(node)]; }
    const DMatrix& Global(const aiNode* node) const { return global_[IndexOf(node)]; }
    // The node's matrix relative to `reference`: the product of the local
    // matrices between them when `reference` is an ancestor (exact even when
    // a node on the way scales to nothing), else through the inverse of the
    // reference's global matrix.
    DMatrix Relative(const aiNode* node, const aiNode* reference) const;
    // True when one of the animations has a channel for the node.
    bool IsAnimated(const aiNode* node) const { return animated_[IndexOf(node)]; }
    // The node whose child list holds `node` (null for the root): readers
    // may set a node's own parent link to another node.
    const aiNode* Parent(const aiNode* node) const;

private:
    std::size_t IndexOf(const aiNode* node) const { return index_.at(node); }
    void Collect(const aiNode* node, std::size_t parent);
    void FindChannels(const aiAnimation& animation, const std::unordered_map<std::string, std::size_t>& byName);
    void Use(std::size_t animation);

    // An animation and its channels by node index, held sparse so that a
    // file of many animations costs its channels, not nodes x animations.
    struct AnimationChannels {
        const aiAnimation* animation;
        std::vector<std::pair<std::size_t, const aiNodeAnim*>> channels;
    };

    std::vector<AnimationChannels> animations_;
    std::size_t current_ = 0;            // the animation whose channels channel_ holds
    std::vector<const aiNode*> nodes_;   // in pre-order: parents before children
    std::vector<std::size_t> parent_;    // index of the parent; the root points to itself
    std::vector<std::size_t> end_;       // one past the last node of each node's subtree
    std::vector<const aiNodeAnim*> channel_;
    std::vector<bool> animated_;
    std::unordered_map<const aiNode*, std::size_t> index_;
    std::vector<DMatrix> local_;
    std::vector<DMatrix> global_;
};

}  // namespace host
