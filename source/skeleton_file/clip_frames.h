// The frames at which one animation of a skeleton file is sampled, in
// order: each whole frame from its start frame cut to a whole number while
// not past its end frame, and with "Keys at the source's keys" the key
// frames between them (source_key_frames.h) from its start frame to its
// end frame.
#pragma once

#include <algorithm>
#include <cmath>

#include "c4d.h"
#include "export_clips.h"
#include "source_key_frames.h"

// The whole frames of a clip: from the start frame cut to a whole number,
// while not past the end frame.
inline double FrameCount(const ExportClip& clip)
{
    const double first = static_cast<double>(static_cast<LONG>(clip.startFrame));
    return std::max(0.0, std::floor(static_cast<double>(clip.endFrame)) - first + 1);
}

// Walks the frames: for (ClipFrames f(...); !f.Done(); f.Next()) f.Frame().
class ClipFrames {
public:
    // `keys`: the source's key frames, null without them.
    ClipFrames(const ExportClip& clip, const SourceKeyFrames* keys)
        : whole_(static_cast<LONG>(clip.startFrame)), end_(clip.endFrame), frameCount_(FrameCount(clip))
    {
        if (keys != nullptr)
            keyCount_ = keys->Within(clip.startFrame, clip.endFrame, &keys_);
    }

    // Every frame the clip samples.
    double Count() const { return frameCount_ + keyCount_; }

    bool Done() const { return !WholeLeft() && key_ == keyCount_; }
    // The key frames lie between whole frames, so the two never meet.
    Real Frame() const { return TakesWhole() ? static_cast<Real>(whole_) : keys_[key_]; }
    void Next()
    {
        if (TakesWhole())
            ++whole_;
        else
            ++key_;
    }

private:
    bool WholeLeft() const { return static_cast<Real>(whole_) <= end_; }
    bool TakesWhole() const { return WholeLeft() && (key_ == keyCount_ || static_cast<Real>(whole_) < keys_[key_]); }

    LONG whole_;
    Real end_;
    double frameCount_;
    const Real* keys_ = nullptr;
    LONG keyCount_ = 0;
    LONG key_ = 0;
};
