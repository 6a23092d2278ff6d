// Gathering the key frames between whole frames of the tracks that move a
// skeleton file's bones.
#include "source_key_frames.h"

#include <algorithm>
#include <cmath>

bool SourceKeyFrames::Add(const BaseList2D* node)
{
    for (const CTrack* track = node->GetFirstCTrack(); track != nullptr; track = track->GetNext()) {
        const CCurve* curve = track->GetCurve();
        for (LONG k = 0; k < curve->GetKeyCount(); ++k) {
            // The frame the key is posed at: its time (CKey::GetTime) in the host's reals.
            const Real frame = static_cast<Real>(curve->GetKey(k)->GetFrame());
            if (std::floor(frame) != frame && !frames_.Append(frame))
                return false;
        }
    }
    return true;
}

void SourceKeyFrames::Finish()
{
    Real* first = frames_.Count() > 0 ? &frames_[0] : nullptr;
    std::sort(first, first + frames_.Count());
    count_ = static_cast<LONG>(std::unique(first, first + frames_.Count()) - first);
}

LONG SourceKeyFrames::Within(Real first, Real last, const Real** begin) const
{
    const Real* frames = frames_.Data();
    const Real* from = std::lower_bound(frames, frames + count_, first);
    const Real* to = std::upper_bound(from, frames + count_, last);
    *begin = from;
    return static_cast<LONG>(to - from);
}
