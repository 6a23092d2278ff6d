// Sampling a skeleton file's animations frame by frame, all bones at once,
// into one keyframe pool per animation.
#include "skeleton_sampling.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "bone_pose.h"

namespace {

// A pool has room at first for as many keyframes as the clip can have (a
// track has at most one a frame), at least this many, so that a small
// skeleton's keyframes take one block, ...
constexpr double kPoolFirstRoom = 64;
// ... and at most this many: beyond, where most bones rest, it grows as
// the keyframes come.
constexpr double kPoolRoomLimit = 1 << 21;

// The frames of a clip: from the start frame cut to a whole number, while
// not past the end frame.
double FrameCount(const ExportClip& clip)
{
    const double first = static_cast<double>(static_cast<LONG>(clip.startFrame));
    return std::max(0.0, std::floor(static_cast<double>(clip.endFrame)) - first + 1);
}

// Whether the clip's first frame sampled is its start frame.
bool StartsWhole(const ExportClip& clip)
{
    return static_cast<Real>(static_cast<LONG>(clip.startFrame)) == clip.startFrame;
}

}  // namespace

// A bone while its frames come: its track as the rests rule chooses its
// keyframes when the first frame differs from the keyframe written before it
// (always so when the first frame is the start frame).
struct SkeletonSampling::BoneState {
    C4D_HOST_ALLOCATED

    TrackKeyframes track;
    bool scaled = false;
};

// For a clip whose first frame is not its start frame, a bone's track also
// as the rule chooses it when that frame does not differ from the keyframe
// before. Which of the two holds is known once the bone before has been
// sampled to its end, as all tracks are sampled at once.
struct SkeletonSampling::UnchangedStart {
    C4D_HOST_ALLOCATED

    TrackKeyframes track;
    Matrix firstSample;
};

// One clip's keyframes and, per bone, the first of its track.
struct SkeletonSampling::SampledClip {
    C4D_HOST_ALLOCATED

    ~SampledClip() { GeFree(firstKeyframe); }

    KeyframePool keyframes;
    LONG* firstKeyframe = nullptr;
    // Whether the clip had a frame at all.
    bool sampledAny = false;
};

SkeletonSampling::SkeletonSampling(BaseObject* object, BaseDocument* doc, const PlacedBone* bones, LONG count,
                                   const ExportClips& clips)
    : object_(object), doc_(doc), bones_(bones), count_(count), clips_(clips), fps_(static_cast<Real>(doc->GetFps()))
{
}

SkeletonSampling::~SkeletonSampling()
{
    delete[] unchanged_;
    delete[] sampled_;
    delete[] states_;
}

bool SkeletonSampling::Run()
{
    states_ = new (std::nothrow) BoneState[static_cast<std::size_t>(std::max<LONG>(count_, 1))];
    if (states_ == nullptr)
        return false;
    if (clips_.Count() > 0) {
        sampled_ = new (std::nothrow) SampledClip[static_cast<std::size_t>(clips_.Count())];
        if (sampled_ == nullptr)
            return false;
    }
    for (LONG i = 0; i < count_; ++i)
        states_[i].scaled = HasScale(bones_[i].Bind());
    for (LONG c = 0; c < clips_.Count(); ++c) {
        framesInAll_ += FrameCount(clips_[c]);
        if (!StartsWhole(clips_[c]) && unchanged_ == nullptr) {
            unchanged_ = new (std::nothrow) UnchangedStart[static_cast<std::size_t>(std::max<LONG>(count_, 1))];
            if (unchanged_ == nullptr)
                return false;
        }
    }
    for (LONG c = 0; c < clips_.Count(); ++c)
        if (!SampleClip(c))
            return false;
    return true;
}

bool SkeletonSampling::Scaled(LONG bone) const
{
    return states_[bone].scaled;
}

const KeyframePool& SkeletonSampling::Keyframes(LONG clip) const
{
    return sampled_[clip].keyframes;
}

LONG SkeletonSampling::FirstKeyframe(LONG clip, LONG bone) const
{
    return sampled_[clip].firstKeyframe[bone];
}

// The status bar over the frames of every clip.
void SkeletonSampling::ShowProgress()
{
    StatusSetBar(framesInAll_ > 0 ? static_cast<LONG>(100 * framesDone_ / framesInAll_) : 0);
    ++framesDone_;
}

// Every frame of the clip posed once, each bone's matrix then taken into its
// track. A break asked for ends the frames.
bool SkeletonSampling::SampleClip(LONG index)
{
    const ExportClip& clip = clips_[index];
    SampledClip& sampled = sampled_[index];
    sampled.firstKeyframe = GeAllocType<LONG>(static_cast<std::size_t>(std::max<LONG>(count_, 1)));
    const double tracks = static_cast<double>(count_) * (StartsWhole(clip) ? 1 : 2);
    const double room = std::clamp(tracks * FrameCount(clip), kPoolFirstRoom, kPoolRoomLimit);
    if (sampled.firstKeyframe == nullptr || !sampled.keyframes.Reserve(static_cast<LONG>(room)))
        return false;
    bool kept = true;
    for (LONG f = static_cast<LONG>(clip.startFrame); static_cast<Real>(f) <= clip.endFrame && kept; ++f) {
        if (GeTestBreak())
            break;
        kept = SampleFrame(clip, sampled, static_cast<Real>(f), !sampled.sampledAny);
        sampled.sampledAny = true;
    }
    if (!kept || !FinishTracks(sampled, StartsWhole(clip)))
        return false;
    ChooseTracks(sampled, StartsWhole(clip));
    return true;
}

bool SkeletonSampling::SampleFrame(const ExportClip& clip, SampledClip& sampled, Real frame, bool firstFrame)
{
    ShowProgress();
    doc_->AnimateObject(object_, BaseTime(frame, fps_), ANIMATE_QUICK);
    const bool startsWhole = StartsWhole(clip);
    const bool atStart = frame == clip.startFrame;
    KeyframePool& pool = sampled.keyframes;
    for (LONG i = 0; i < count_; ++i) {
        BoneState& state = states_[i];
        const Matrix current = bones_[i].Posed();
        if (!state.scaled && HasScale(current))
            state.scaled = true;
        if (firstFrame) {
            // The first frame changes from the keyframe before it, or is the start frame.
            state.track.Start(last_);
            if (!state.track.Sample(pool, frame, current, true))
                return false;
            if (!startsWhole) {
                unchanged_[i].firstSample = current;
                unchanged_[i].track.Start(current);
                if (!unchanged_[i].track.Sample(pool, frame, current, false))
                    return false;
            }
            continue;
        }
        if (!state.track.Sample(pool, frame, current, atStart) ||
            (!startsWhole && !unchanged_[i].track.Sample(pool, frame, current, atStart)))
            return false;
    }
    return true;
}

bool SkeletonSampling::FinishTracks(SampledClip& sampled, bool startsWhole)
{
    if (!sampled.sampledAny)
        return true;
    for (LONG i = 0; i < count_; ++i)
        if (!states_[i].track.Finish(sampled.keyframes) ||
            (!startsWhole && !unchanged_[i].track.Finish(sampled.keyframes)))
            return false;
    return true;
}

// A track begins where the track before it ended: on the matrix of the bone
// before at its last frame, which is the last keyframe written before.
void SkeletonSampling::ChooseTracks(SampledClip& sampled, bool startsWhole)
{
    for (LONG i = 0; i < count_; ++i) {
        if (!sampled.sampledAny) {
            sampled.firstKeyframe[i] = kNoKeyframe;  // the tracks hold another clip's frames
            continue;
        }
        const TrackKeyframes* chosen = &states_[i].track;
        if (!startsWhole) {
            const Matrix& before = i == 0 ? last_ : states_[i - 1].track.Last();
            if (unchanged_[i].firstSample == before)
                chosen = &unchanged_[i].track;
        }
        sampled.firstKeyframe[i] = chosen->First();
    }
    if (sampled.sampledAny && count_ > 0)
        last_ = states_[count_ - 1].track.Last();
}
