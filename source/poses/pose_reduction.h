// "Reduce keyframes" on a mesh file's pose animations: each pose's weight
// track keeps the keyframes the keyframe reduction
// (skeleton_file/keyframe_reduction.h) chooses, its error the distance by
// which OGRE's interpolation of the weight between the kept keyframes
// moves the pose's farthest-moved vertex from where the sampled weight
// puts it (the change of weight times the pose's largest offset), in the
// object's space. A pose that moves no vertex (one that changes normals
// alone) keeps its keyframes as sampled.
#pragma once

#include "c4d.h"
#include "file_poses.h"
#include "skeleton_file/clip_frames.h"
#include "skeleton_file/keyframe_reduction.h"
#include "skeleton_file/track_keyframes.h"

class PoseReduction {
public:
    // `tolerance` is a fraction of the diagonal of the object's box at
    // rest. `poses` must outlive it.
    PoseReduction(const FilePoses& poses, Real fps, Real tolerance) : poses_(poses), fps_(fps), tolerance_(tolerance)
    {
    }

    enum class Outcome { reduced, noMemory, stopped };
    // Unlinks the keyframes one animation leaves out from `pool`, each
    // pose's track from its first keyframe `firstKeyframe[pose]`, which
    // stays; the animation's frames are `frames` from `startFrame` on.
    // The largest error reached, as a fraction of the diagonal, in
    // `*largestError`.
    Outcome Reduce(KeyframePool<Real>& pool, const LONG* firstKeyframe, ClipFrames frames, Real startFrame,
                   double* largestError) const;

private:
    const FilePoses& poses_;
    Real fps_;
    Real tolerance_;
};
