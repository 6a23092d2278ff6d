// The rests rule of the skeleton's tracks, keyframe by keyframe into the
// pool of one animation.
#include "track_keyframes.h"

void TrackKeyframes::Start(const Matrix& last)
{
    last_ = last;
    restFrame_ = 0;
    resting_ = false;
    written_ = 0;
    first_ = kNoKeyframe;
    tail_ = kNoKeyframe;
}

bool TrackKeyframes::Sample(KeyframePool& pool, Real frame, const Matrix& current, bool atStart)
{
    if (current == last_ && !atStart) {
        resting_ = true;
        restFrame_ = frame;
        return true;
    }
    // Closing the rest keeps it still until the change: with A at start frame 0, A at 1 and 2, and
    // B at 3, keyframes land at 0, 2 and 3.
    if (resting_ && written_ > 0 && !Add(pool, restFrame_, last_))
        return false;
    if (!Add(pool, frame, current))
        return false;
    // Rest ends are not counted, so Finish's test for more than one means the track changed after
    // its first keyframe, and a track that stayed still keeps just that one.
    ++written_;
    resting_ = false;
    last_ = current;
    return true;
}

bool TrackKeyframes::Finish(KeyframePool& pool)
{
    return !(resting_ && written_ > 1) || Add(pool, restFrame_, last_);
}

bool TrackKeyframes::Add(KeyframePool& pool, Real frame, const Matrix& matrix)
{
    if (!pool.Append(PooledKeyframe{frame, matrix, kNoKeyframe}))
        return false;
    const LONG added = pool.Count() - 1;
    if (tail_ == kNoKeyframe)
        first_ = added;
    else
        pool[tail_].next = added;
    tail_ = added;
    return true;
}
