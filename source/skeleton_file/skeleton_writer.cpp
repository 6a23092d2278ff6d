// The .skeleton.xml writer: the bones placed and named, the animations
// sampled before the file is opened, then bones, hierarchy and tracks.
#include "skeleton_writer.h"

#include <algorithm>
#include <memory>
#include <new>

#include "bone_names.h"
#include "bone_placement.h"
#include "bone_pose.h"
#include "bone_tracks.h"
#include "export_clips.h"
#include "skeleton.h"
#include "skeleton_reduction.h"
#include "source_key_frames.h"
#include "take_sampling.h"
#include "command/messages.h"
#include "files/given_up_file.h"
#include "text/text_output.h"
#include "text/xml_escape.h"
#include "text/xml_output_file.h"

namespace {

using SkeletonSampling = TakeSampling<BoneTracks>;

// The most bones OGRE 1.12 takes in one skeleton (OGRE_MAX_NUM_BONES): its
// converter and its engine refuse a skeleton of more.
constexpr LONG kOgreMostBones = 256;

// Writes one skeleton file for one call of WriteSkeletonFile: its bones,
// their hierarchy and the animations sampled before. Each loop ends once
// the file has stopped (a failure, or a stop asked for): the file is then
// given up, and the rest would only cost the person's time.
class SkeletonFileWriter {
public:
    // `names`: each bone's name as written, by number; null for Bone0,
    // Bone1, ...
    SkeletonFileWriter(Skeleton& skeleton, const PlacedBone* bones, const String* names, const BoneTracks& tracks,
                       const SkeletonSampling& sampling, const ExportClips& clips, Real fps, XmlOutputFile& out)
        : skeleton_(skeleton), bones_(bones), names_(names), tracks_(tracks), sampling_(sampling), clips_(clips),
          fps_(fps), out_(out), text_(SkeletonText())
    {
    }

    void WriteBones();
    void WriteHierarchy();
    // False when a name could not be escaped for lack of memory.
    bool WriteAnimations();

private:
    LONG BoneCount() const { return skeleton_.GetSkeletonElementNumber(); }
    void WriteName(LONG index);
    void WriteClip(LONG clip, const String& name);
    void WriteTrack(LONG clip, LONG index, const BaseTime& start);
    void WriteKeyframe(LONG index, const PooledKeyframe<Matrix>& key, const Matrix& bind, const BaseTime& start);

    Skeleton& skeleton_;
    const PlacedBone* bones_;
    const String* names_;
    const BoneTracks& tracks_;
    const SkeletonSampling& sampling_;
    const ExportClips& clips_;
    Real fps_;
    XmlOutputFile& out_;
    const SkeletonXmlText& text_;
};

void SkeletonFileWriter::WriteName(LONG index)
{
    if (names_ != nullptr)
        out_.Write(names_[index]);
    else
        out_.Write(text_.numberedBone, index);
}

// The bind pose is each bone's rest placement, the one the mesh's points
// are bound in (as bone_placement.h places it), so OGRE skins the unposed
// mesh right at every frame.
void SkeletonFileWriter::WriteBones()
{
    out_.Write(text_.skeletonOpen);
    out_.Write(text_.bonesOpen);
    for (LONG i = 0; i < BoneCount() && !out_.Stopped(); ++i) {
        const Matrix bind = bones_[i].Bind();
        const AxisAngle rotation = BindRotation(bind);
        out_.Write(text_.boneOpen, i, text_.boneName);
        WriteName(i);
        out_.Write(text_.elementEnd);
        out_.Write(text_.bonePositionOpen, bind.off.x, text_.attributeY, bind.off.y,
                   text_.attributeZ, bind.off.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationOpen, rotation.angle, text_.elementEnd);
        out_.Write(text_.boneAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
                   text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationClose);
        if (tracks_.Scaled(i)) {
            const Vector scale = ScaleOf(bind);
            out_.Write(text_.boneScaleOpen, scale.x, text_.attributeY, scale.y, text_.attributeZ, scale.z,
                       text_.emptyElementEnd);
        }
        out_.Write(text_.boneClose);
    }
    out_.Write(text_.bonesClose);
}

void SkeletonFileWriter::WriteHierarchy()
{
    out_.Write(text_.hierarchyOpen);
    for (LONG i = 0; i < BoneCount() && !out_.Stopped(); ++i) {
        skeleton_.ToIndex(i);
        const SkeletonElement* parent = skeleton_.GetCurrentSkeletonElement()->GetParentSkeletonElement();
        if (parent == nullptr)
            continue;
        out_.Write(text_.parentOpen);
        WriteName(i);
        out_.Write(text_.parentOf);
        WriteName(parent->GetIndex());
        out_.Write(text_.emptyElementEnd);
    }
    out_.Write(text_.hierarchyClose);
}

bool SkeletonFileWriter::WriteAnimations()
{
    out_.Write(text_.animationsOpen);
    for (LONG c = 0; c < clips_.Count() && !out_.Stopped(); ++c) {
        String name;
        if (!EscapeXmlAttribute(clips_[c].name, &name))
            return false;
        WriteClip(c, name);
    }
    out_.Write(text_.animationsClose);
    out_.Write(text_.skeletonClose);
    return true;
}

void SkeletonFileWriter::WriteClip(LONG clip, const String& name)
{
    const BaseTime start(clips_[clip].startFrame, fps_);
    const BaseTime end(clips_[clip].endFrame, fps_);
    out_.Write(text_.animationOpen, name, text_.animationLength, end.Get() - start.Get(), text_.elementEnd);
    out_.Write(text_.tracksOpen);
    for (LONG i = 0; i < BoneCount() && !out_.Stopped(); ++i)
        WriteTrack(clip, i, start);
    out_.Write(text_.tracksClose);
    out_.Write(text_.animationClose);
}

// Each keyframe relative to the bind pose, so that OGRE's bind * keyframe is
// the sampled matrix.
void SkeletonFileWriter::WriteTrack(LONG clip, LONG index, const BaseTime& start)
{
    const Matrix bind = bones_[index].Bind();
    const KeyframePool<Matrix>& keyframes = sampling_.Keyframes(clip);
    out_.Write(text_.trackOpen);
    WriteName(index);
    out_.Write(text_.elementEnd);
    out_.Write(text_.keyframesOpen);
    for (LONG k = sampling_.FirstKeyframe(clip, index); k != kNoKeyframe && !out_.Stopped(); k = keyframes[k].next)
        WriteKeyframe(index, keyframes[k], bind, start);
    out_.Write(text_.keyframesClose);
    out_.Write(text_.trackClose);
}

void SkeletonFileWriter::WriteKeyframe(LONG index, const PooledKeyframe<Matrix>& key, const Matrix& bind,
                                       const BaseTime& start)
{
    const Real time = BaseTime(key.frame, fps_).Get() - start.Get();
    const Vector translation = key.value.off - bind.off;
    const AxisAngle rotation = KeyframeRotation(bind, key.value);
    out_.Write(text_.keyframeOpen, time, text_.elementEnd);
    out_.Write(text_.translateOpen, translation.x, text_.attributeY, translation.y,
               text_.attributeZ, translation.z, text_.emptyElementEnd);
    out_.Write(text_.rotateOpen, rotation.angle, text_.elementEnd);
    out_.Write(text_.keyAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
               text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
    out_.Write(text_.rotateClose);
    if (tracks_.Scaled(index)) {
        const Vector scale = KeyframeScale(bind, key.value);
        out_.Write(text_.keyScaleOpen, scale.x, text_.attributeY, scale.y, text_.attributeZ, scale.z,
                   text_.emptyElementEnd);
    }
    out_.Write(text_.keyframeClose);
}

// Each bone's object and its placement in its tree parent, by number; null
// without memory.
PlacedBone* PlaceBones(const Skeleton& skeleton)
{
    auto* bones = new (std::nothrow) PlacedBone[static_cast<std::size_t>(skeleton.GetSkeletonElementNumber())];
    if (bones == nullptr)
        return nullptr;
    for (const SkeletonElement* element = skeleton.GetFirstSkeletonElement(); element != nullptr;
         element = skeleton.NextInNumbering(element)) {
        PlacedBone& placed = bones[element->GetIndex()];
        placed.bone = element->GetBone();
        placed.placed = skeleton.PlacementAbove(element, &placed.above);
    }
    return bones;
}

// Each bone's own name, escaped and made unique (bone_names.h), by number;
// null without memory.
String* NameBones(const PlacedBone* bones, LONG count)
{
    const std::size_t room = static_cast<std::size_t>(std::max<LONG>(count, 1));
    std::unique_ptr<String[]> own(new (std::nothrow) String[room]);
    std::unique_ptr<String[]> written(new (std::nothrow) String[room]);
    if (own == nullptr || written == nullptr)
        return nullptr;
    for (LONG i = 0; i < count; ++i)
        own[i] = bones[i].bone->GetName();
    return UniqueBoneNames(own.get(), count, written.get()) ? written.release() : nullptr;
}

// With "Keys at the source's keys", the key frames of the bones' tracks.
// False without memory.
bool GatherSourceKeys(const ExportParameters& options, const PlacedBone* bones, LONG count, SourceKeyFrames* keys)
{
    if (!options.sourceKeys)
        return true;
    for (LONG i = 0; i < count; ++i)
        if (!keys->Add(bones[i].bone))
            return false;
    keys->Finish();
    return true;
}

// With "Reduce keyframes", each animation's keyframes reduced, and said on
// the console. False when it could not be done: without memory (said in a
// message naming `name`), or when the person asked to stop.
bool ReduceKeyframes(const ExportParameters& options, BaseObject* object, BaseDocument* doc, const Filename& name,
                     const Skeleton& skeleton, const PlacedBone* bones, const BoneTracks& tracks,
                     SkeletonSampling& sampling, const ExportClips& clips)
{
    if (!options.reduceKeys)
        return true;
    SkeletonReduction reduction(skeleton, bones, tracks, static_cast<Real>(doc->GetFps()), options.reduceTolerance);
    bool prepared = reduction.Prepare(object);
    for (LONG c = 0; c < clips.Count() && prepared; ++c) {
        ClipReduction reduced;
        const SkeletonReduction::Outcome outcome =
            reduction.Reduce(sampling.KeyframesToReduce(c), sampling.FirstKeyframes(c), sampling.FramesOf(c),
                             clips[c].startFrame, &reduced);
        if (outcome == SkeletonReduction::Outcome::stopped)
            return false;
        prepared = outcome == SkeletonReduction::Outcome::reduced;
        if (prepared)
            GePrint(ReducedKeysText(object->GetName(), clips[c].name, reduced.kept, reduced.sampled,
                                    static_cast<Real>(reduced.largestError), options.reduceTolerance));
    }
    if (!prepared)
        MessageDialog(NotEnoughMemoryText(name));
    return prepared;
}

// The bones whose moves OGRE cannot follow, on the console.
void SayShortfalls(BaseObject* object, const PlacedBone* bones, const BonePlacement& placement)
{
    const BonePlacement::Shortfall shortfall = placement.Shortfalls();
    if (shortfall.bones > 0)
        GePrint(SkinShortfallText(object->GetName(), shortfall.bones, bones[shortfall.worst].bone->GetName(),
                                  static_cast<Real>(shortfall.largestError)));
}

}  // namespace

// The animations are sampled before anything is written: whether a bone
// carries a scale is known only after every frame, and it is written from
// the bind pose on. The file is open meanwhile, so that a sampling that
// fails gives it up where the host sees it.
SkeletonFileResult WriteSkeletonFile(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                                     const Filename& name)
{
    std::unique_ptr<Skeleton> skeleton(new (std::nothrow) Skeleton(object));
    if (skeleton == nullptr || !skeleton->IsComplete())
        return {GiveUpFile(name, NotEnoughMemoryText(name)), String()};
    if (skeleton->GetFirstSkeletonElement() == nullptr)
        return {WriteOutcome::skipped, String()};

    XmlOutputFile out(&WriteText);
    if (!out.Open(name))
        return {WriteOutcome::failed, String()};
    ExportClips clips;
    std::unique_ptr<PlacedBone[]> bones;
    if (clips.Gather(options, doc, name))
        bones.reset(PlaceBones(*skeleton));
    const LONG boneCount = skeleton->GetSkeletonElementNumber();
    BonePlacement placement(object, *skeleton, bones.get());
    BoneTracks tracks(bones.get(), boneCount, placement);
    SourceKeyFrames sourceKeys;
    SkeletonSampling sampling(object, doc, tracks, clips, options.sourceKeys ? &sourceKeys : nullptr);
    std::unique_ptr<String[]> names;
    if (bones != nullptr && options.keepBoneNames)
        names.reset(NameBones(bones.get(), boneCount));
    if (bones == nullptr || (options.keepBoneNames && names == nullptr) ||
        !GatherSourceKeys(options, bones.get(), boneCount, &sourceKeys) || !placement.Prepare() ||
        !tracks.Prepare() || !sampling.Run() || placement.LackedMemory()) {
        MessageDialog(NotEnoughMemoryText(name));
        out.MarkIncomplete();
        return {out.Finish(object->GetName()), String()};
    }
    // A stop asked for while sampling: nothing of the keyframes is written,
    // and Finish gives the file up as interrupted.
    if (sampling.Stopped())
        return {out.Finish(object->GetName()), String()};
    if (!ReduceKeyframes(options, object, doc, name, *skeleton, bones.get(), tracks, sampling, clips)) {
        out.MarkIncomplete();
        return {out.Finish(object->GetName()), String()};
    }
    SkeletonFileWriter writer(*skeleton, bones.get(), names.get(), tracks, sampling, clips,
                              static_cast<Real>(doc->GetFps()), out);
    writer.WriteBones();
    writer.WriteHierarchy();
    if (!writer.WriteAnimations()) {
        MessageDialog(NotEnoughMemoryText(name));
        out.MarkIncomplete();
    }
    SkeletonFileResult result{out.Finish(object->GetName()), String()};
    if (result.outcome != WriteOutcome::written)
        return result;
    SayShortfalls(object, bones.get(), placement);
    if (skeleton->GetSkeletonElementNumber() > kOgreMostBones)
        MessageDialog(TooManyBonesText(object->GetName(), skeleton->GetSkeletonElementNumber(), kOgreMostBones, name));
    if (options.exportAllTakes)
        result.clips = ClipListText(clips);
    return result;
}
