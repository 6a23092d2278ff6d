// Keys, curves and the search for the keys around a frame.
#include "c4d_track.h"

#include <algorithm>

namespace {

// How many keys a search steps on from where the one before ended before
// it halves the curve instead: sampling frame by frame, at most one key
// lies between two frames unless the keys are denser than the frames.
constexpr LONG kNearbyKeys = 2;

}  // namespace

BaseTime CKey::GetTime(LONG fps) const
{
    return BaseTime(static_cast<Real>(frame), static_cast<Real>(fps));
}

LReal CKey::GetValue(LONG index) const
{
    return index >= 0 && index < static_cast<LONG>(value.size()) ? value[static_cast<std::size_t>(index)] : 0;
}

const CKey* CCurve::GetKey(LONG index) const
{
    return index >= 0 && index < count_ ? keys_ + index : nullptr;
}

void CCurve::SetKeys(const CKey* keys, LONG count)
{
    keys_ = keys;
    count_ = count;
    cursor_ = 0;
}

LONG CCurve::FindNextKey(LReal frame) const
{
    // The keys after the last search's start are looked at in order, which
    // keeps a pass over many curves frame by frame in step with the memory
    // they lie in; halving would touch keys all over each curve.
    LONG at = cursor_;
    if (at == 0 || keys_[at - 1].frame <= frame) {
        for (LONG step = 0; step < kNearbyKeys && at < count_ && keys_[at].frame <= frame; ++step)
            ++at;
        if (at == count_ || frame < keys_[at].frame) {
            cursor_ = at;
            return at;
        }
    }
    const CKey* after = std::upper_bound(keys_, keys_ + count_, frame,
                                         [](LReal f, const CKey& key) { return f < key.frame; });
    cursor_ = static_cast<LONG>(after - keys_);
    return cursor_;
}

void CCurve::PrefetchNextKeys() const
{
    if (count_ == 0)
        return;
    // The search looks at the key before the cursor and the next one or two.
    const LONG first = cursor_ > 0 ? cursor_ - 1 : 0;
    const LONG last = std::min(cursor_ + 1, count_ - 1);
    __builtin_prefetch(keys_ + first);
    __builtin_prefetch(reinterpret_cast<const char*>(keys_ + last + 1) - 1);
}

void CTrack::Set(LONG id, LONG valueCount, const CKey* keys, LONG count)
{
    id_ = id;
    valueCount_ = valueCount;
    curve_.SetKeys(keys, count);
}
