// Pose morph tags: their targets' offsets and weights, the weights' tracks
// evaluated at the frame their object was posed at, and deep copies.
#include "c4d_posemorph.h"

#include "c4d_object.h"
#include "memory/no_throw.h"
#include "object_animation.h"

bool CAMorph::SetPointCount(LONG count)
{
    return count >= 0 && host::WithoutThrowing([&] { points_.resize(static_cast<std::size_t>(count)); });
}

// Normal offsets are counted per polygon, not per point, so triangulation resizes them while
// ResizePoints leaves them alone.
bool CAMorph::SetNormalCount(LONG count)
{
    return count >= 0 && host::WithoutThrowing([&] { normals_.resize(static_cast<std::size_t>(count)); });
}

CAPoseMorphTag* CAPoseMorphTag::Alloc()
{
    return new (std::nothrow) CAPoseMorphTag();
}

// Each target has its own heap block, so the returned pointer stays good when AddMorph makes the
// array grow.
CAMorph* CAPoseMorphTag::GetMorph(LONG index) const
{
    return index >= 0 && index < GetMorphCount() ? &targets_[static_cast<std::size_t>(index)]->morph : nullptr;
}

// A target without keys returns its static weight. With keys, the weight is evaluated at the frame
// its object was posed at, or at frame 0 when the tag is on no object. An index out of range gives
// 0.
Real CAPoseMorphTag::GetWeight(LONG index) const
{
    if (index < 0 || index >= GetMorphCount())
        return 0;
    const Target& target = *targets_[static_cast<std::size_t>(index)];
    if (target.keys.empty())
        return target.weight;
    const BaseObject* object = GetObject();
    const double frame = object != nullptr ? object->GetPoseFrame() : 0;
    return static_cast<Real>(host::EvaluateCurve(*target.track.GetCurve(), frame, target.weight));
}

Real CAPoseMorphTag::GetStaticWeight(LONG index) const
{
    return index >= 0 && index < GetMorphCount() ? targets_[static_cast<std::size_t>(index)]->weight : 0;
}

CAMorph* CAPoseMorphTag::AddMorph()
{
    Target* target = new (std::nothrow) Target();
    if (target == nullptr)
        return nullptr;
    // Owned from here on, so the target is freed if the array cannot grow. `target` remains usable
    // after the move because only the ownership changes hands.
    std::unique_ptr<Target> owned(target);
    if (!host::WithoutThrowing([&] { targets_.push_back(std::move(owned)); }))
        return nullptr;
    return &target->morph;
}

void CAPoseMorphTag::SetStaticWeight(LONG index, Real weight)
{
    if (index >= 0 && index < GetMorphCount())
        targets_[static_cast<std::size_t>(index)]->weight = weight;
}

bool CAPoseMorphTag::SetWeightKeys(LONG index, std::vector<CKey> keys)
{
    if (index < 0 || index >= GetMorphCount())
        return false;
    targets_[static_cast<std::size_t>(index)]->keys = std::move(keys);
    // The new keys replace the old storage, and a target may gain or lose its place in the chain,
    // so all tracks are set up again.
    LinkTracks();
    return true;
}

bool CAPoseMorphTag::ResizePoints(LONG count)
{
    for (const std::unique_ptr<Target>& target : targets_)
        if (!target->morph.SetPointCount(count))
            return false;
    return true;
}

// Must run after any change to a target's keys. Every track gets an id from its target's index,
// but only those with keys are chained: if targets 0 and 2 have keys, track 0 links to track 2 and
// target 1 is skipped.
void CAPoseMorphTag::LinkTracks()
{
    CTrack* first = nullptr;
    CTrack* last = nullptr;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        Target& target = *targets_[i];
        target.track.Set(GetMorphID(static_cast<LONG>(i)), 1, target.keys.data(),
                         static_cast<LONG>(target.keys.size()));
        // Drops the link from an earlier call, which may lead to a track that no longer has keys.
        target.track.SetNext(nullptr);
        if (target.keys.empty())
            continue;
        if (last != nullptr)
            last->SetNext(&target.track);
        else
            first = &target.track;
        last = &target.track;
    }
    SetFirstCTrack(first);
}

C4DAtom* CAPoseMorphTag::CloneAtom() const
{
    CAPoseMorphTag* copy = Alloc();
    if (copy == nullptr)
        return nullptr;
    bool copied = host::WithoutThrowing([&] {
        // Every target is made anew with its own offsets, weight and keys. Its track is left out,
        // since its links belong to the chain of the source tag.
        for (const std::unique_ptr<Target>& target : targets_) {
            copy->targets_.push_back(std::make_unique<Target>());
            Target& made = *copy->targets_.back();
            made.morph = target->morph;
            made.weight = target->weight;
            made.keys = target->keys;
        }
    });
    if (!copied) {
        delete copy;
        return nullptr;
    }
    // Runs once all targets are in place, so the chain is built from the copy's own tracks and
    // keys.
    copy->LinkTracks();
    CopyBaseTo(copy);
    return copy;
}
