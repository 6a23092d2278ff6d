// Sampling, reducing and writing a mesh file's pose animations.
#include "pose_animation.h"

#include <algorithm>
#include <memory>

#include "command/messages.h"
#include "text/ogre_xml_text.h"
#include "text/xml_escape.h"

namespace {

// A pose's weight at `frame` on its keyframes from `*cursor` on, which it
// moves along: the keyframe's own weight there, else interpolated between
// the keyframes around (held before the first and after the last).
Real WeightAt(const KeyframePool<Real>& pool, LONG* cursor, Real frame)
{
    // The cursor never moves back, so calls sharing one must ask for frames in ascending order. It
    // must hold a real keyframe on entry, since it indexes the pool at once.
    LONG k = *cursor;
    while (pool[k].next != kNoKeyframe && pool[pool[k].next].frame <= frame)
        k = pool[k].next;
    *cursor = k;
    const PooledKeyframe<Real>& key = pool[k];
    // The first test covers an exact hit and a frame before the first keyframe; the second covers
    // a frame past the last one.
    if (key.frame >= frame || key.next == kNoKeyframe)
        return key.value;
    const PooledKeyframe<Real>& next = pool[key.next];
    // Here key.frame < frame < next.frame, so the divisor is above 0. With keyframes 10 (weight
    // 0.2) and 20 (weight 0.6), frame 15 gives f = 0.5 and weight 0.4.
    const double f = (static_cast<double>(frame) - key.frame) / (static_cast<double>(next.frame) - key.frame);
    return static_cast<Real>(key.value + (static_cast<double>(next.value) - key.value) * f);
}

// The first pose after `first` of another submesh, or `count`: the poses of
// one submesh stand together.
LONG EndOfSubmesh(const FilePoses& poses, LONG first)
{
    // Starting one past `first` makes the result larger than `first`, so the loops that step from
    // submesh to submesh always advance.
    LONG end = first + 1;
    while (end < poses.Count() && poses[end].submesh == poses[first].submesh)
        ++end;
    return end;
}

}  // namespace

// sampling_ is handed tracks_, clips_ and sourceKeys_, so it must stay declared after them in the
// class: members are constructed in declaration order, not in the order listed here.
PoseAnimation::PoseAnimation(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                             const Filename& name, const FilePoses& poses, const PoseTargetRefs& targets)
    : options_(options), object_(object), doc_(doc), name_(name), poses_(poses), targets_(targets),
      fps_(static_cast<Real>(doc->GetFps())), tracks_(targets),
      sampling_(object, doc, tracks_, clips_, options.sourceKeys ? &sourceKeys_ : nullptr)
{
}

// The key frames of each tag's weight tracks; a tag's targets stand
// together.
bool PoseAnimation::GatherSourceKeys()
{
    if (!options_.sourceKeys)
        return true;
    // Comparing with the previous target is enough to add a tag once: targets of tags A, A, B add
    // A at 0 and B at 2.
    for (LONG p = 0; p < targets_.Count(); ++p)
        if ((p == 0 || targets_[p].tag != targets_[p - 1].tag) && !sourceKeys_.Add(targets_[p].tag))
            return false;
    sourceKeys_.Finish();
    return true;
}

PoseAnimation::Outcome PoseAnimation::Make(bool sayLeftOutTakes)
{
    // The order matters: the sampler works on the clips and source key frames that the two calls
    // before it fill. A failure in one skips the rest.
    if (!clips_.Gather(options_, doc_, name_, sayLeftOutTakes) || !GatherSourceKeys() || !sampling_.Run())
        return Outcome::noMemory;
    if (sampling_.Stopped())
        return Outcome::stopped;
    return Reduce();
}

// Each animation's keyframes reduced, and said on the console.
PoseAnimation::Outcome PoseAnimation::Reduce()
{
    if (!options_.reduceKeys)
        return Outcome::made;
    const PoseReduction reduction(poses_, fps_, options_.reduceTolerance);
    for (LONG c = 0; c < clips_.Count(); ++c) {
        // Counted before the reduction changes the keyframe lists, as the console line needs both
        // numbers. A -1 from either count is caught below, before anything is printed.
        const LONG sampled = KeyframeCount(c);
        double largestError = 0;
        const PoseReduction::Outcome outcome = reduction.Reduce(
            sampling_.KeyframesToReduce(c), sampling_.FirstKeyframes(c), sampling_.FramesOf(c), clips_[c].startFrame,
            &largestError);
        if (outcome != PoseReduction::Outcome::reduced)
            return outcome == PoseReduction::Outcome::stopped ? Outcome::stopped : Outcome::noMemory;
        const LONG kept = KeyframeCount(c);
        if (sampled < 0 || kept < 0)
            return Outcome::noMemory;
        GePrint(ReducedPoseKeysText(object_->GetName(), clips_[c].name, kept, sampled,
                                    static_cast<Real>(largestError), options_.reduceTolerance));
    }
    return Outcome::made;
}

bool PoseAnimation::TrackFrames(LONG clip, LONG firstPose, LONG endPose, HostList<Real>* frames) const
{
    const KeyframePool<Real>& pool = sampling_.Keyframes(clip);
    // Frames of all the poses are collected with their repeats, then sorted and made distinct:
    // poses keyed at 0, 10, 20 and at 0, 5, 20 give 0, 5, 10, 20.
    for (LONG p = firstPose; p < endPose; ++p)
        for (LONG k = sampling_.FirstKeyframe(clip, p); k != kNoKeyframe; k = pool[k].next)
            if (!frames->Append(pool[k].frame))
                return false;
    // An empty list has no element to take the address of; null with a count of 0 gives sort and
    // unique an empty range.
    Real* first = frames->Count() > 0 ? &(*frames)[0] : nullptr;
    std::sort(first, first + frames->Count());
    const LONG distinct = static_cast<LONG>(std::unique(first, first + frames->Count()) - first);
    frames->Shorten(distinct);
    return true;
}

// -1 without memory.
LONG PoseAnimation::KeyframeCount(LONG clip) const
{
    LONG count = 0;
    // Counts distinct frames per submesh, not per pose: two poses of one submesh keyed at the same
    // frame count once, two of different submeshes twice.
    for (LONG p = 0; p < poses_.Count(); p = EndOfSubmesh(poses_, p)) {
        HostList<Real> frames;
        if (!TrackFrames(clip, p, EndOfSubmesh(poses_, p), &frames))
            return -1;
        count += frames.Count();
    }
    return count;
}

void PoseAnimation::Write(XmlOutputFile& out) const
{
    if (clips_.Count() == 0 || poses_.Count() == 0)
        return;
    const PoseXmlText& text = PoseText();
    out.Write(text.animationsOpen);
    for (LONG c = 0; c < clips_.Count() && !out.Stopped(); ++c) {
        String name;
        if (!EscapeXmlAttribute(clips_[c].name, &name)) {
            MessageDialog(NotEnoughMemoryText(name_));
            out.MarkIncomplete();
            return;
        }
        WriteClip(out, c, name);
    }
    out.Write(text.animationsClose);
}

void PoseAnimation::WriteClip(XmlOutputFile& out, LONG clip, const String& name) const
{
    const PoseXmlText& text = PoseText();
    // Dividing frames by the rate gives seconds, so a clip from frame 10 to 40 at 30 frames per
    // second has length 1.
    const BaseTime start(clips_[clip].startFrame, fps_);
    const BaseTime end(clips_[clip].endFrame, fps_);
    out.Write(text.animationOpen, name, text.animationLength, end.Get() - start.Get(), text.elementEnd);
    out.Write(text.tracksOpen);
    for (LONG p = 0; p < poses_.Count() && !out.Stopped(); p = EndOfSubmesh(poses_, p))
        WriteTrack(out, clip, p, EndOfSubmesh(poses_, p));
    out.Write(text.tracksClose);
    out.Write(text.animationClose);
}

// A keyframe wherever a pose of the submesh keys, naming each pose whose
// weight there is not 0 (OGRE takes a pose a keyframe leaves out for 0).
void PoseAnimation::WriteTrack(XmlOutputFile& out, LONG clip, LONG firstPose, LONG endPose) const
{
    const PoseXmlText& text = PoseText();
    HostList<Real> frames;
    HostList<LONG> cursors;
    // Frames and cursors are both ready before the track's first element is written, so lacking
    // memory leaves out the whole track instead of leaving its elements open.
    bool listed = TrackFrames(clip, firstPose, endPose, &frames);
    for (LONG p = firstPose; p < endPose && listed; ++p)
        listed = cursors.Append(sampling_.FirstKeyframe(clip, p));
    if (!listed) {
        MessageDialog(NotEnoughMemoryText(name_));
        out.MarkIncomplete();
        return;
    }
    const KeyframePool<Real>& pool = sampling_.Keyframes(clip);
    const BaseTime start(clips_[clip].startFrame, fps_);
    out.Write(text.trackOpen, poses_[firstPose].submesh, text.trackType);
    out.Write(text.keyframesOpen);
    for (LONG f = 0; f < frames.Count() && !out.Stopped(); ++f) {
        // Keyframe times count from the clip's start: in a clip starting at frame 10, frame 25 at
        // 30 frames per second is written as 0.5.
        out.Write(text.keyframeOpen, static_cast<Real>(BaseTime(frames[f], fps_).Get() - start.Get()),
                  text.elementEnd);
        for (LONG p = firstPose; p < endPose; ++p) {
            // A pose without keyframes in this clip has no pool entry for WeightAt to start from.
            if (cursors[p - firstPose] == kNoKeyframe)
                continue;
            // TrackFrames sorted the frames, which lets each pose's cursor carry on from the
            // previous keyframe instead of searching its list again.
            const Real weight = WeightAt(pool, &cursors[p - firstPose], frames[f]);
            // The reference is p itself, the pose's number in the whole file; only the cursors are
            // numbered from the submesh's first pose.
            if (weight != 0)
                out.Write(text.poseRefOpen, p, text.poseRefInfluence, weight, text.emptyElementEnd);
        }
        out.Write(text.keyframeClose);
    }
    out.Write(text.keyframesClose);
    out.Write(text.trackClose);
}
