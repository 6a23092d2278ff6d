// The one sampler of a file's animations: every frame of every clip posed
// once by the document for all tracks at once, each track's keyframes
// chosen by the rests rule as the frames come (track_keyframes.h), into
// one keyframe pool per clip. The frames are each clip's ClipFrames: its
// whole frames, and the source's key frames with them where given. What a
// track is comes from `Tracks`: the bones' matrices (bone_tracks.h) now, a
// pose's weights alike. The cost is a constant per track and frame.
//
// `Tracks` gives `Value`, the type of a track's values, `Count()`, and
// `Sampled(i)`, track i's value as the document's last evaluation left it.
#pragma once

#include <algorithm>
#include <cmath>
#include <new>

#include "c4d.h"
#include "clip_frames.h"
#include "export_clips.h"
#include "track_keyframes.h"

// Whether the clip's first frame sampled is its start frame.
inline bool StartsWhole(const ExportClip& clip)
{
    return static_cast<Real>(static_cast<LONG>(clip.startFrame)) == clip.startFrame;
}

template <typename Tracks>
class TakeSampling {
public:
    using Value = typename Tracks::Value;

    // `tracks`, `clips` and `sourceKeys` (null: whole frames only) must
    // outlive it.
    TakeSampling(BaseObject* object, BaseDocument* doc, Tracks& tracks, const ExportClips& clips,
                 const SourceKeyFrames* sourceKeys = nullptr)
        : object_(object), doc_(doc), tracks_(tracks), count_(tracks.Count()), clips_(clips),
          sourceKeys_(sourceKeys), fps_(static_cast<Real>(doc->GetFps()))
    {
    }
    ~TakeSampling()
    {
        delete[] unchanged_;
        delete[] sampled_;
        delete[] states_;
    }
    TakeSampling(const TakeSampling&) = delete;
    TakeSampling& operator=(const TakeSampling&) = delete;

    // Samples every clip, showing its progress in the status bar. False
    // without memory. A break asked for ends the sampling at the next frame
    // (Stopped: the keyframes are then not whole, and the file is given
    // up). The object is left posed at the last frame sampled.
    bool Run();
    bool Stopped() const { return stopped_; }

    // The keyframes of clip `clip`, and the first of the track's among
    // them (kNoKeyframe when the track has none).
    const KeyframePool<Value>& Keyframes(LONG clip) const { return sampled_[clip].keyframes; }
    LONG FirstKeyframe(LONG clip, LONG track) const { return sampled_[clip].firstKeyframe[track]; }
    // The same for a reduction, which links each track past the keyframes
    // it leaves out, and each track's first keyframe, by track.
    KeyframePool<Value>& KeyframesToReduce(LONG clip) { return sampled_[clip].keyframes; }
    const LONG* FirstKeyframes(LONG clip) const { return sampled_[clip].firstKeyframe; }
    // The frames clip `clip` samples.
    ClipFrames FramesOf(LONG clip) const { return ClipFrames(clips_[clip], sourceKeys_); }

private:
    // A track while its frames come, as the rests rule chooses its
    // keyframes when the first frame differs from the keyframe written
    // before it (always so when the first frame is the start frame).
    struct TrackState {
        C4D_HOST_ALLOCATED
        TrackKeyframes<Value> keyframes;
    };
    // For a clip whose first frame is not its start frame, a track also as
    // the rule chooses it when that frame does not differ from the keyframe
    // before. Which of the two holds is known once the track before has
    // been sampled to its end, as all tracks are sampled at once.
    struct UnchangedStart {
        C4D_HOST_ALLOCATED
        TrackKeyframes<Value> keyframes;
        Value firstSample = Value();
    };
    // One clip's keyframes and, per track, the first of its keyframes.
    struct SampledClip {
        C4D_HOST_ALLOCATED
        ~SampledClip() { GeFree(firstKeyframe); }
        KeyframePool<Value> keyframes;
        LONG* firstKeyframe = nullptr;
        // Whether the clip had a frame at all.
        bool sampledAny = false;
    };

    bool SampleClip(LONG index);
    bool SampleFrame(const ExportClip& clip, SampledClip& sampled, Real frame, bool firstFrame);
    bool FinishTracks(SampledClip& sampled, bool startsWhole);
    void ChooseTracks(SampledClip& sampled, bool startsWhole);
    void ShowProgress();
    LONG Room() const { return std::max<LONG>(count_, 1); }

    BaseObject* object_;
    BaseDocument* doc_;
    Tracks& tracks_;
    LONG count_;
    const ExportClips& clips_;
    const SourceKeyFrames* sourceKeys_;
    Real fps_;
    TrackState* states_ = nullptr;
    UnchangedStart* unchanged_ = nullptr;  // only for a clip that starts between frames
    SampledClip* sampled_ = nullptr;
    // The last keyframe's value; kept from track to track.
    Value last_ = Value();
    double framesDone_ = 0;
    double framesInAll_ = 0;
    bool stopped_ = false;
};

template <typename Tracks>
bool TakeSampling<Tracks>::Run()
{
    states_ = new (std::nothrow) TrackState[static_cast<std::size_t>(Room())];
    if (states_ == nullptr)
        return false;
    if (clips_.Count() > 0) {
        sampled_ = new (std::nothrow) SampledClip[static_cast<std::size_t>(clips_.Count())];
        if (sampled_ == nullptr)
            return false;
    }
    for (LONG c = 0; c < clips_.Count(); ++c) {
        framesInAll_ += FramesOf(c).Count();
        if (!StartsWhole(clips_[c]) && unchanged_ == nullptr) {
            unchanged_ = new (std::nothrow) UnchangedStart[static_cast<std::size_t>(Room())];
            if (unchanged_ == nullptr)
                return false;
        }
    }
    for (LONG c = 0; c < clips_.Count() && !stopped_; ++c)
        if (!SampleClip(c))
            return false;
    return true;
}

// The status bar over the frames of every clip.
template <typename Tracks>
void TakeSampling<Tracks>::ShowProgress()
{
    StatusSetBar(framesInAll_ > 0 ? static_cast<LONG>(100 * framesDone_ / framesInAll_) : 0);
    ++framesDone_;
}

// Every frame of the clip posed once, each track's value then taken into
// its keyframes. A break asked for ends the frames, and the clip is left
// unfinished.
template <typename Tracks>
bool TakeSampling<Tracks>::SampleClip(LONG index)
{
    const ExportClip& clip = clips_[index];
    SampledClip& sampled = sampled_[index];
    sampled.firstKeyframe = GeAllocType<LONG>(static_cast<std::size_t>(Room()));
    if (sampled.firstKeyframe == nullptr)
        return false;
    ClipFrames frames = FramesOf(index);
    bool kept = true;
    for (; !frames.Done() && kept; frames.Next()) {
        if (GeTestBreak()) {
            stopped_ = true;
            return true;
        }
        kept = SampleFrame(clip, sampled, frames.Frame(), !sampled.sampledAny);
        sampled.sampledAny = true;
    }
    if (!kept || !FinishTracks(sampled, StartsWhole(clip)))
        return false;
    ChooseTracks(sampled, StartsWhole(clip));
    return true;
}

template <typename Tracks>
bool TakeSampling<Tracks>::SampleFrame(const ExportClip& clip, SampledClip& sampled, Real frame, bool firstFrame)
{
    ShowProgress();
    doc_->AnimateObject(object_, BaseTime(frame, fps_), ANIMATE_QUICK);
    const bool startsWhole = StartsWhole(clip);
    const bool atStart = frame == clip.startFrame;
    KeyframePool<Value>& pool = sampled.keyframes;
    for (LONG i = 0; i < count_; ++i) {
        TrackKeyframes<Value>& track = states_[i].keyframes;
        const Value current = tracks_.Sampled(i);
        if (firstFrame) {
            // The first frame changes from the keyframe before it, or is the start frame.
            track.Start(last_);
            if (!track.Sample(pool, frame, current, true))
                return false;
            if (!startsWhole) {
                unchanged_[i].firstSample = current;
                unchanged_[i].keyframes.Start(current);
                if (!unchanged_[i].keyframes.Sample(pool, frame, current, false))
                    return false;
            }
            continue;
        }
        if (!track.Sample(pool, frame, current, atStart) ||
            (!startsWhole && !unchanged_[i].keyframes.Sample(pool, frame, current, atStart)))
            return false;
    }
    return true;
}

template <typename Tracks>
bool TakeSampling<Tracks>::FinishTracks(SampledClip& sampled, bool startsWhole)
{
    if (!sampled.sampledAny)
        return true;
    for (LONG i = 0; i < count_; ++i)
        if (!states_[i].keyframes.Finish(sampled.keyframes) ||
            (!startsWhole && !unchanged_[i].keyframes.Finish(sampled.keyframes)))
            return false;
    return true;
}

// A track begins where the track before it ended: on the value of the track
// before at its last frame, which is the last keyframe written before.
template <typename Tracks>
void TakeSampling<Tracks>::ChooseTracks(SampledClip& sampled, bool startsWhole)
{
    for (LONG i = 0; i < count_; ++i) {
        if (!sampled.sampledAny) {
            sampled.firstKeyframe[i] = kNoKeyframe;  // the tracks hold another clip's frames
            continue;
        }
        const TrackKeyframes<Value>* chosen = &states_[i].keyframes;
        if (!startsWhole) {
            const Value& before = i == 0 ? last_ : states_[i - 1].keyframes.Last();
            if (KeyframeRule<Value>::Same(unchanged_[i].firstSample, before))
                chosen = &unchanged_[i].keyframes;
        }
        sampled.firstKeyframe[i] = chosen->First();
    }
    if (sampled.sampledAny && count_ > 0)
        last_ = states_[count_ - 1].keyframes.Last();
}
