// "Reduce keyframes" on a skeleton file's sampled animations: each bone's
// track keeps the keyframes the keyframe reduction (keyframe_reduction.h)
// chooses, its error measured as OGRE will play the file
// (ogre_bone_transform.h) at the vertices the bone moves (bone_reach.h),
// in the object's space. The bones go from the root down, each measured
// below its parents as already reduced, and a bone's error covers the
// vertices of the bones below it too (as far as it can move them, through
// their own motion as sampled), so that each keeps what those below need.
// A bone that moves no vertex, itself or through the bones below it, keeps
// its keyframes as sampled.
#pragma once

#include "bone_reach.h"
#include "bone_tracks.h"
#include "c4d.h"
#include "clip_frames.h"
#include "keyframe_reduction.h"
#include "ogre_bone_transform.h"
#include "skeleton.h"
#include "track_keyframes.h"

class SkeletonReduction {
public:
    // `tolerance` is a fraction of the diagonal of the object's box at
    // rest. Everything given must outlive it.
    SkeletonReduction(const Skeleton& skeleton, const PlacedBone* bones, const BoneTracks& tracks, Real fps,
                      Real tolerance);
    ~SkeletonReduction();
    SkeletonReduction(const SkeletonReduction&) = delete;
    SkeletonReduction& operator=(const SkeletonReduction&) = delete;

    // The bind pose as OGRE reads it and the vertices each bone moves, from
    // the mesh file of `object`. False without memory.
    bool Prepare(BaseObject* object);

    enum class Outcome { reduced, noMemory, stopped };
    // Unlinks the keyframes one animation leaves out from `pool`, each
    // track from its first keyframe `firstKeyframe[bone]`, which stays; the
    // animation's frames are `frames` from `startFrame` on.
    Outcome Reduce(KeyframePool<Matrix>& pool, const LONG* firstKeyframe, ClipFrames frames, Real startFrame,
                   ClipReduction* result);

private:
    struct ClipWork;
    struct TrackMeasure;

    LONG BoneCount() const { return count_; }
    LONG ParentOf(LONG bone) const { return parents_[bone]; }
    OgreBoneTransform KeyframeLocal(LONG bone, const Matrix& value) const;
    // How far each bone's subtree reaches below the bone, over this clip.
    bool MeasureReach(const KeyframePool<Matrix>& pool, const LONG* firstKeyframe, ClipWork& work) const;
    Outcome ReduceBone(LONG bone, KeyframePool<Matrix>& pool, LONG firstKeyframe, ClipWork& work,
                       ClipReduction* result);
    // The bone's keyframes into the work's list; how many.
    LONG GatherKeys(LONG bone, const KeyframePool<Matrix>& pool, LONG firstKeyframe, ClipWork& work) const;
    void PlaceSampled(LONG bone, LONG count, ClipWork& work) const;
    LONG KeepChosen(LONG bone, LONG count, const TrackMeasure& measure, KeyframePool<Matrix>& pool,
                    ClipWork& work) const;

    const Skeleton& skeleton_;
    const PlacedBone* bones_;
    const BoneTracks& tracks_;
    Real fps_;
    Real tolerance_;
    LONG count_;
    LONG* parents_ = nullptr;
    // Per bone: its bind pose in its parent and derived, as OGRE reads the file.
    OgreBoneTransform* localBinds_ = nullptr;
    OgreBoneTransform* derivedBinds_ = nullptr;
    BoneReach reach_;
};
