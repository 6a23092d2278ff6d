// The keyframes of a skeleton's tracks, chosen by the rests rule as the
// frames are sampled, and kept for the tracks of one animation in one pool,
// so that every frame can be sampled once for all bones and the tracks
// written afterwards, bone after bone.
#pragma once

#include "c4d.h"
#include "lists/host_list.h"

// A sampled frame that is written as a keyframe, linked to the next
// keyframe of its track in the pool (kNoKeyframe after its last).
struct PooledKeyframe {
    Real frame;
    Matrix matrix;
    LONG next;
};
constexpr LONG kNoKeyframe = -1;

using KeyframePool = HostList<PooledKeyframe>;

// The rests rule over one track's frames, in frame order: a keyframe at the
// start frame and wherever the bone's matrix differs from the last
// keyframe's. OGRE interpolates between keyframes and from the last one back
// to the first, so a rest between keyframes also ends with a keyframe at its
// last frame: before the next change, and at the end of a track that moved.
class TrackKeyframes {
public:
    // Begins a track; `last` is the matrix of the last keyframe written
    // before it, which a frame other than the start frame is compared with.
    void Start(const Matrix& last);
    // One frame; `atStart` when it is the animation's start frame. False
    // without memory.
    bool Sample(KeyframePool& pool, Real frame, const Matrix& current, bool atStart);
    // Ends the track. False without memory.
    bool Finish(KeyframePool& pool);

    // The track's first keyframe in the pool, or kNoKeyframe.
    LONG First() const { return first_; }
    // The matrix of the last keyframe written, which is also the last
    // frame's once a frame was sampled.
    const Matrix& Last() const { return last_; }

private:
    bool Add(KeyframePool& pool, Real frame, const Matrix& matrix);

    Matrix last_;
    // The last frame of the rest under way, whose matrix is last_.
    Real restFrame_ = 0;
    bool resting_ = false;
    LONG written_ = 0;
    LONG first_ = kNoKeyframe;
    LONG tail_ = kNoKeyframe;
};
