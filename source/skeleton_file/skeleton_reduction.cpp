// Reducing the keyframes of a skeleton file's animations, bone by bone from
// the root down: each bone's track as sampled and as reduced, placed below
// its parent's, frame by frame, as OGRE will place it.
#include "skeleton_reduction.h"

#include <algorithm>
#include <limits>
#include <new>

#include "bone_pose.h"
#include "keyframe_reduction.h"

using common::Vec3d;

namespace {

constexpr LONG kNoParent = -1;
// The reach of a bone whose subtree moves no vertex.
constexpr double kNoReach = -1;

// One keyframe of the bone being reduced: the sample it lies at, where it
// is in the pool, and the bone's local transform it gives OGRE.
struct BoneKey {
    LONG sample;
    LONG pooled;
    OgreBoneTransform local;
};

double LargestComponent(const Vector& v)
{
    return std::max({std::fabs(static_cast<double>(v.x)), std::fabs(static_cast<double>(v.y)),
                     std::fabs(static_cast<double>(v.z))});
}

}  // namespace

// One animation's work: its samples, each bone's reach below it, and the
// transforms by sample of the bones whose children are still to come.
struct SkeletonReduction::ClipWork {
    C4D_HOST_ALLOCATED

    ClipWork(LONG bones, double tolerance) : count(bones), reduction(tolerance) {}
    ~ClipWork()
    {
        for (LONG b = 0; b < count && sampled != nullptr && reduced != nullptr; ++b)
            Release(b);
        GeFree(times);
        GeFree(frames);
        GeFree(keys);
        GeFree(kept);
        GeFree(descendantReach);
        GeFree(subtreeMoves);
        GeFree(childrenLeft);
        GeFree(sampled);
        GeFree(reduced);
    }

    // False without memory.
    bool Allocate(LONG sampleCount)
    {
        samples = sampleCount;
        const auto room = static_cast<std::size_t>(std::max<LONG>(samples, 1));
        const auto bones = static_cast<std::size_t>(std::max<LONG>(count, 1));
        times = GeAllocType<double>(room);
        frames = GeAllocType<Real>(room);
        keys = GeAllocType<BoneKey>(room);
        kept = GeAllocType<bool>(room);
        descendantReach = GeAllocType<double>(bones);
        subtreeMoves = GeAllocType<bool>(bones);
        childrenLeft = GeAllocType<LONG>(bones);
        sampled = GeAllocType<OgreBoneTransform*>(bones);
        reduced = GeAllocType<OgreBoneTransform*>(bones);
        return times != nullptr && frames != nullptr && keys != nullptr && kept != nullptr &&
               descendantReach != nullptr && subtreeMoves != nullptr && childrenLeft != nullptr &&
               sampled != nullptr && reduced != nullptr;
    }

    bool AllocateBone(LONG bone)
    {
        const auto room = static_cast<std::size_t>(std::max<LONG>(samples, 1));
        sampled[bone] = GeAllocType<OgreBoneTransform>(room);
        reduced[bone] = GeAllocType<OgreBoneTransform>(room);
        return sampled[bone] != nullptr && reduced[bone] != nullptr;
    }

    void Release(LONG bone)
    {
        GeFree(sampled[bone]);
        GeFree(reduced[bone]);
    }

    LONG count;
    LONG samples = 0;
    double* times = nullptr;  // each sample's time in the animation, as the file writes it
    Real* frames = nullptr;
    BoneKey* keys = nullptr;  // the keyframes of the bone being reduced
    bool* kept = nullptr;
    double* descendantReach = nullptr;  // kNoReach: no vertex below the bone
    bool* subtreeMoves = nullptr;
    LONG* childrenLeft = nullptr;  // children whose subtree moves, not yet reduced
    OgreBoneTransform** sampled = nullptr;  // derived, by sample, as the samples give it
    OgreBoneTransform** reduced = nullptr;  // derived, by sample, as the kept keyframes give it
    KeyframeReduction reduction;
};

// The error of leaving out a bone's keyframes: how far OGRE's
// interpolation of the two around moves the bone's own vertices, and those
// of the bones below it at most, from where the samples put them.
struct SkeletonReduction::TrackMeasure {
    LONG KeyCount() const { return count; }
    LONG SampleOf(LONG key) const { return keys[key].sample; }

    double Error(LONG from, LONG to, LONG sample) const
    {
        const OgreBoneTransform placed = Placed(Local(from, to, sample), sample);
        const OgreBoneTransform& wanted = sampled[sample];
        double error = points.count > 0 ? move.LargestMove(placed, wanted, points.points, points.count) : 0;
        if (descendantReach != kNoReach)
            error = std::max(error, MoveBound(placed, wanted, descendantReach));
        return error;
    }

    // OGRE's local transform at `sample` between keyframes `from` and `to`.
    OgreBoneTransform Local(LONG from, LONG to, LONG sample) const
    {
        const double t0 = times[keys[from].sample], t1 = times[keys[to].sample];
        if (!(t1 > t0) || sample <= keys[from].sample)
            return keys[from].local;
        if (sample >= keys[to].sample)
            return keys[to].local;
        return Interpolated(keys[from].local, keys[to].local, (times[sample] - t0) / (t1 - t0));
    }

    OgreBoneTransform Placed(const OgreBoneTransform& local, LONG sample) const
    {
        return parentReduced != nullptr ? InParent(parentReduced[sample], local) : local;
    }

    const BoneKey* keys;
    LONG count;
    const double* times;
    const OgreBoneTransform* parentReduced;  // null for a bone at the top
    const OgreBoneTransform* sampled;
    BoneMove move;
    const BonePoints& points;
    double descendantReach;
};

SkeletonReduction::SkeletonReduction(const Skeleton& skeleton, const PlacedBone* bones, const BoneTracks& tracks,
                                     Real fps, Real tolerance)
    : skeleton_(skeleton), bones_(bones), tracks_(tracks), fps_(fps), tolerance_(tolerance),
      count_(skeleton.GetSkeletonElementNumber())
{
}

SkeletonReduction::~SkeletonReduction()
{
    GeFree(parents_);
    GeFree(localBinds_);
    GeFree(derivedBinds_);
}

// The bind pose as the writer gives it to OGRE: position, the bind
// rotation's angle and axis, the scale where the bone has one (BindAsRead).
bool SkeletonReduction::Prepare(BaseObject* object)
{
    const auto room = static_cast<std::size_t>(std::max<LONG>(count_, 1));
    parents_ = GeAllocType<LONG>(room);
    localBinds_ = GeAllocType<OgreBoneTransform>(room);
    derivedBinds_ = GeAllocType<OgreBoneTransform>(room);
    if (parents_ == nullptr || localBinds_ == nullptr || derivedBinds_ == nullptr)
        return false;
    for (const SkeletonElement* element = skeleton_.GetFirstSkeletonElement(); element != nullptr;
         element = skeleton_.NextInNumbering(element)) {
        const SkeletonElement* parent = element->GetParentSkeletonElement();
        parents_[element->GetIndex()] = parent != nullptr ? parent->GetIndex() : kNoParent;
    }
    // In numbering order a parent comes before its children.
    for (LONG b = 0; b < count_; ++b) {
        const OgreBoneTransform& local = localBinds_[b] = BindAsRead(bones_[b].Bind());
        derivedBinds_[b] = ParentOf(b) != kNoParent ? InParent(derivedBinds_[ParentOf(b)], local) : local;
    }
    return reach_.Gather(object, skeleton_, derivedBinds_);
}

// The keyframe as the writer writes it (skeleton_writer.cpp), on the bind
// pose as OGRE applies it.
OgreBoneTransform SkeletonReduction::KeyframeLocal(LONG bone, const Matrix& value) const
{
    return KeyframeAsRead(localBinds_[bone], bones_[bone].Bind(), value);
}

// A bone's subtree reaches, from the bone, as far as its own vertices and
// those of each child's subtree through the child's farthest position and
// largest scale in the clip (MoveBound).
bool SkeletonReduction::MeasureReach(const KeyframePool<Matrix>& pool, const LONG* firstKeyframe,
                                     ClipWork& work) const
{
    const auto room = static_cast<std::size_t>(std::max<LONG>(count_, 1));
    double* subtreeReach = GeAllocType<double>(room);
    if (subtreeReach == nullptr)
        return false;
    for (LONG b = 0; b < count_; ++b) {
        const BonePoints& points = reach_.Of(b);
        subtreeReach[b] = points.count > 0 ? points.reach : kNoReach;
        work.descendantReach[b] = kNoReach;
        work.subtreeMoves[b] = false;
        work.childrenLeft[b] = 0;
    }
    for (LONG b = count_ - 1; b >= 0; --b) {
        if (subtreeReach[b] == kNoReach)
            continue;
        work.subtreeMoves[b] = true;
        const LONG parent = ParentOf(b);
        if (parent == kNoParent)
            continue;
        double position = 0, scale = 1;
        for (LONG k = firstKeyframe[b]; k != kNoKeyframe; k = pool[k].next) {
            position = std::max(position, std::sqrt(common::Dot(common::ToDouble(pool[k].value.off),
                                                                common::ToDouble(pool[k].value.off))));
            if (tracks_.Scaled(b))
                scale = std::max(scale, LargestComponent(ScaleOf(pool[k].value)));
        }
        const double through = position + scale * subtreeReach[b];
        work.descendantReach[parent] = std::max(work.descendantReach[parent], through);
        subtreeReach[parent] = std::max(subtreeReach[parent], through);
        ++work.childrenLeft[parent];
    }
    GeFree(subtreeReach);
    return true;
}

SkeletonReduction::Outcome SkeletonReduction::Reduce(KeyframePool<Matrix>& pool, const LONG* firstKeyframe,
                                                     ClipFrames frames, Real startFrame, ClipReduction* result)
{
    *result = ClipReduction();
    if (frames.Count() > static_cast<double>(std::numeric_limits<LONG>::max()))
        return Outcome::noMemory;
    const double diagonal = reach_.Diagonal();
    ClipWork work(count_, static_cast<double>(tolerance_) * diagonal);
    if (!work.Allocate(static_cast<LONG>(frames.Count())))
        return Outcome::noMemory;
    const BaseTime start(startFrame, fps_);
    for (LONG s = 0; !frames.Done(); frames.Next(), ++s) {
        work.frames[s] = frames.Frame();
        work.times[s] = static_cast<double>(BaseTime(frames.Frame(), fps_).Get() - start.Get());
    }
    if (!MeasureReach(pool, firstKeyframe, work))
        return Outcome::noMemory;
    for (LONG b = 0; b < count_; ++b) {
        if (GeTestBreak())
            return Outcome::stopped;
        const Outcome outcome = ReduceBone(b, pool, firstKeyframe[b], work, result);
        if (outcome != Outcome::reduced)
            return outcome;
    }
    result->largestError = diagonal > 0 ? work.reduction.LargestError() / diagonal : 0;
    return Outcome::reduced;
}

// The keyframes lie at samples, in order.
LONG SkeletonReduction::GatherKeys(LONG bone, const KeyframePool<Matrix>& pool, LONG firstKeyframe,
                                   ClipWork& work) const
{
    LONG count = 0;
    LONG sample = 0;
    for (LONG k = firstKeyframe; k != kNoKeyframe; k = pool[k].next) {
        while (sample < work.samples - 1 && work.frames[sample] < pool[k].frame)
            ++sample;
        work.keys[count++] = BoneKey{sample, k, KeyframeLocal(bone, pool[k].value)};
    }
    return count;
}

// As sampled, each sample holds the keyframe at or before it.
void SkeletonReduction::PlaceSampled(LONG bone, LONG count, ClipWork& work) const
{
    const LONG parent = ParentOf(bone);
    const OgreBoneTransform* above = parent != kNoParent ? work.sampled[parent] : nullptr;
    for (LONG s = 0, k = 0; s < work.samples; ++s) {
        while (k + 1 < count && work.keys[k + 1].sample <= s)
            ++k;
        const OgreBoneTransform& local = work.keys[k].local;
        work.sampled[bone][s] = above != nullptr ? InParent(above[s], local) : local;
    }
}

// The pool's track linked past the keyframes left out and, as reduced,
// each sample interpolated between the kept keyframes around it. The
// number of keyframes kept.
LONG SkeletonReduction::KeepChosen(LONG bone, LONG count, const TrackMeasure& measure, KeyframePool<Matrix>& pool,
                                   ClipWork& work) const
{
    OgreBoneTransform* reduced = work.reduced[bone];
    for (LONG s = 0; s < work.keys[0].sample; ++s)
        reduced[s] = measure.Placed(work.keys[0].local, s);
    LONG kept = 1;
    LONG previous = 0;
    for (LONG k = 1; k < count; ++k) {
        if (!work.kept[k])
            continue;
        pool[work.keys[previous].pooled].next = work.keys[k].pooled;
        for (LONG s = work.keys[previous].sample; s < work.keys[k].sample; ++s)
            reduced[s] = measure.Placed(measure.Local(previous, k, s), s);
        previous = k;
        ++kept;
    }
    pool[work.keys[previous].pooled].next = kNoKeyframe;
    for (LONG s = work.keys[previous].sample; s < work.samples; ++s)
        reduced[s] = measure.Placed(work.keys[previous].local, s);
    return kept;
}

SkeletonReduction::Outcome SkeletonReduction::ReduceBone(LONG bone, KeyframePool<Matrix>& pool, LONG firstKeyframe,
                                                         ClipWork& work, ClipReduction* result)
{
    const LONG count = GatherKeys(bone, pool, firstKeyframe, work);
    result->sampled += count;
    if (!work.subtreeMoves[bone] || count == 0) {
        result->kept += count;
        return Outcome::reduced;
    }
    if (!work.AllocateBone(bone))
        return Outcome::noMemory;
    PlaceSampled(bone, count, work);
    const LONG parent = ParentOf(bone);
    const TrackMeasure measure{work.keys,
                               count,
                               work.times,
                               parent != kNoParent ? work.reduced[parent] : nullptr,
                               work.sampled[bone],
                               BoneMove(derivedBinds_[bone]),
                               reach_.Of(bone),
                               work.descendantReach[bone]};
    if (!work.reduction.Reduce(measure, work.kept))
        return Outcome::stopped;
    result->kept += KeepChosen(bone, count, measure, pool, work);
    // A bone's transforms are needed until its last child that moves
    // vertices has been reduced.
    if (parent != kNoParent && --work.childrenLeft[parent] == 0)
        work.Release(parent);
    if (work.childrenLeft[bone] == 0)
        work.Release(bone);
    return Outcome::reduced;
}
