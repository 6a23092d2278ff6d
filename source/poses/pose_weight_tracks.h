// The weights of a mesh file's poses as tracks of the take sampler
// (skeleton_file/take_sampling.h): each pose's target's weight, as the
// document's last evaluation posed its object (CAPoseMorphTag::GetWeight).
#pragma once

#include "c4d.h"
#include "mesh/pose_targets.h"
#include "skeleton_file/track_keyframes.h"

// A weight rests while it stays the same: OGRE would play any change.
template <>
struct KeyframeRule<Real> {
    static bool Same(Real a, Real b) { return a == b; }
};

class PoseWeightTracks {
public:
    using Value = Real;

    // `targets`, by pose, must outlive it.
    explicit PoseWeightTracks(const PoseTargetRefs& targets) : targets_(targets) {}

    LONG Count() const { return targets_.Count(); }
    Real Sampled(LONG pose) const { return targets_[pose].tag->GetWeight(targets_[pose].morph); }

private:
    const PoseTargetRefs& targets_;
};
