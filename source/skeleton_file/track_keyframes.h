// The keyframes of an animation's tracks, chosen by the rests rule as the
// frames are sampled, and kept for the tracks of one animation in one pool,
// so that every frame can be sampled once for all tracks and the tracks
// written afterwards, one after the other. A track's values are of one
// type: a bone's matrix now, a pose's weight alike; KeyframeRule says when
// two values of a type are the same.
#pragma once

#include "c4d.h"
#include "lists/chunked_list.h"

// When a sampled value equals the last keyframe's, so that the track rests.
template <typename Value>
struct KeyframeRule;

// A bone's matrix rests while it stays the same to the bit: OGRE would
// play even the smallest change.
template <>
struct KeyframeRule<Matrix> {
    static bool Same(const Matrix& a, const Matrix& b) { return a == b; }
};

// A sampled frame that is written as a keyframe, linked to the next
// keyframe of its track in the pool (kNoKeyframe after its last).
template <typename Value>
struct PooledKeyframe {
    Real frame;
    Value value;
    LONG next;
};
constexpr LONG kNoKeyframe = -1;

// Chunked: an animation's keyframes may be gigabytes, and a list that
// doubled would copy them all at once.
template <typename Value>
using KeyframePool = ChunkedList<PooledKeyframe<Value>>;

// The rests rule over one track's frames, in frame order: a keyframe at the
// start frame and wherever the value differs from the last keyframe's. OGRE
// interpolates between keyframes and from the last one back to the first,
// so a rest between keyframes also ends with a keyframe at its last frame:
// before the next change, and at the end of a track that moved.
template <typename Value>
class TrackKeyframes {
public:
    // Begins a track; `last` is the value of the last keyframe written
    // before it, which a frame other than the start frame is compared with.
    void Start(const Value& last)
    {
        last_ = last;
        restFrame_ = 0;
        resting_ = false;
        written_ = 0;
        first_ = kNoKeyframe;
        tail_ = kNoKeyframe;
    }

    // One frame; `atStart` when it is the animation's start frame. False
    // without memory (or room: a pool numbers its keyframes in a LONG).
    bool Sample(KeyframePool<Value>& pool, Real frame, const Value& current, bool atStart)
    {
        if (KeyframeRule<Value>::Same(current, last_) && !atStart) {
            resting_ = true;
            restFrame_ = frame;
            return true;
        }
        if (resting_ && written_ > 0 && !Add(pool, restFrame_, last_))
            return false;
        if (!Add(pool, frame, current))
            return false;
        ++written_;
        resting_ = false;
        last_ = current;
        return true;
    }

    // Ends the track. False without memory.
    bool Finish(KeyframePool<Value>& pool) { return !(resting_ && written_ > 1) || Add(pool, restFrame_, last_); }

    // The track's first keyframe in the pool, or kNoKeyframe.
    LONG First() const { return first_; }
    // The value of the last keyframe written, which is also the last
    // frame's once a frame was sampled.
    const Value& Last() const { return last_; }

private:
    bool Add(KeyframePool<Value>& pool, Real frame, const Value& value)
    {
        if (!pool.Append(PooledKeyframe<Value>{frame, value, kNoKeyframe}))
            return false;
        const LONG added = pool.Count() - 1;
        if (tail_ == kNoKeyframe)
            first_ = added;
        else
            pool[tail_].next = added;
        tail_ = added;
        return true;
    }

    Value last_ = Value();
    // The last frame of the rest under way, whose value is last_.
    Real restFrame_ = 0;
    bool resting_ = false;
    LONG written_ = 0;
    LONG first_ = kNoKeyframe;
    LONG tail_ = kNoKeyframe;
};
