// The weights of imported morph targets as tracks: the keys a morph channel
// of each animation (aiMeshMorphAnim: keys of a time and several target
// weights) gives a target, at their own times on the document's timeline,
// each animation's from its first frame on. An animation that does not
// animate a target holds it at its static weight; one that does holds it,
// before its first key and after its last, at the weight there.
#pragma once

#include <assimp/anim.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <vector>

#include "c4d_track.h"

namespace host {

// One imported animation on the document's timeline.
struct TimelineClip {
    const aiAnimation* animation;
    double firstFrame;
    double lastFrame;
};

// The channel of `animation` that weighs the targets of `mesh` on `node`:
// the one named after the node (as glTF and FBX name them), else after the
// mesh; null for none.
const aiMeshMorphAnim* MorphChannel(const aiAnimation& animation, const aiNode& node, const aiMesh& mesh);

// The keys of target `target` (value[0] the weight) over `clips` at `fps`,
// in order of strictly increasing frame; empty when no clip's channel
// (`channels`, one per clip, null where it has none) weighs it.
std::vector<CKey> WeightKeys(const std::vector<TimelineClip>& clips, const std::vector<const aiMeshMorphAnim*>& channels,
                             unsigned target, double staticWeight, int fps);

}  // namespace host
