// Reducing the keyframes of a mesh file's pose animations, pose by pose.
#include "pose_reduction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One keyframe of the pose being reduced: the sample it lies at, where it
// is in the pool, and its weight.
struct WeightKey {
    LONG sample;
    LONG pooled;
    double weight;
};

// The error of leaving out a pose's keyframes between two kept ones.
struct WeightMeasure {
    LONG KeyCount() const { return count; }
    LONG SampleOf(LONG key) const { return keys[key].sample; }

    double Error(LONG from, LONG to, LONG sample) const
    {
        return std::fabs(Interpolated(from, to, sample) - Sampled(sample)) * reach;
    }

    // OGRE's weight at `sample` between keyframes `from` and `to`.
    double Interpolated(LONG from, LONG to, LONG sample) const
    {
        const double t0 = times[keys[from].sample], t1 = times[keys[to].sample];
        if (!(t1 > t0))
            return keys[from].weight;
        const double f = (times[sample] - t0) / (t1 - t0);
        return keys[from].weight + (keys[to].weight - keys[from].weight) * f;
    }

    // As sampled, a sample holds the keyframe at or before it: between two
    // keyframes the weight rests.
    double Sampled(LONG sample) const
    {
        const WeightKey* after =
            std::upper_bound(keys, keys + count, sample, [](LONG s, const WeightKey& key) { return s < key.sample; });
        return after == keys ? keys[0].weight : (after - 1)->weight;
    }

    const WeightKey* keys;
    LONG count;
    const double* times;
    double reach;
};

// The work of one animation: its samples' times and frames, and the pose
// being reduced.
struct ClipWork {
    C4D_HOST_ALLOCATED

    ~ClipWork()
    {
        GeFree(times);
        GeFree(frames);
        GeFree(keys);
        GeFree(kept);
    }
    bool Allocate(LONG sampleCount)
    {
        samples = sampleCount;
        const auto room = static_cast<std::size_t>(std::max<LONG>(samples, 1));
        times = GeAllocType<double>(room);
        frames = GeAllocType<Real>(room);
        keys = GeAllocType<WeightKey>(room);
        kept = GeAllocType<bool>(room);
        return times != nullptr && frames != nullptr && keys != nullptr && kept != nullptr;
    }

    LONG samples = 0;
    double* times = nullptr;
    Real* frames = nullptr;
    WeightKey* keys = nullptr;
    bool* kept = nullptr;
};

// The pose's keyframes, each at its sample.
LONG GatherKeys(const KeyframePool<Real>& pool, LONG firstKeyframe, ClipWork& work)
{
    LONG count = 0;
    LONG sample = 0;
    for (LONG k = firstKeyframe; k != kNoKeyframe; k = pool[k].next) {
        while (sample < work.samples - 1 && work.frames[sample] < pool[k].frame)
            ++sample;
        work.keys[count++] = WeightKey{sample, k, static_cast<double>(pool[k].value)};
    }
    return count;
}

// The pool's track linked past the keyframes left out.
void KeepChosen(KeyframePool<Real>& pool, LONG count, const ClipWork& work)
{
    LONG previous = 0;
    for (LONG k = 1; k < count; ++k) {
        if (!work.kept[k])
            continue;
        pool[work.keys[previous].pooled].next = work.keys[k].pooled;
        previous = k;
    }
    pool[work.keys[previous].pooled].next = kNoKeyframe;
}

}  // namespace

PoseReduction::Outcome PoseReduction::Reduce(KeyframePool<Real>& pool, const LONG* firstKeyframe, ClipFrames frames,
                                             Real startFrame, double* largestError) const
{
    *largestError = 0;
    if (frames.Count() > static_cast<double>(std::numeric_limits<LONG>::max()))
        return Outcome::noMemory;
    const double diagonal = poses_.Diagonal();
    ClipWork work;
    if (!work.Allocate(static_cast<LONG>(frames.Count())))
        return Outcome::noMemory;
    const BaseTime start(startFrame, fps_);
    for (LONG s = 0; !frames.Done(); frames.Next(), ++s) {
        work.frames[s] = frames.Frame();
        work.times[s] = static_cast<double>(BaseTime(frames.Frame(), fps_).Get() - start.Get());
    }
    KeyframeReduction reduction(static_cast<double>(tolerance_) * diagonal);
    for (LONG p = 0; p < poses_.Count(); ++p) {
        if (poses_[p].reach == 0 || firstKeyframe[p] == kNoKeyframe)
            continue;
        const LONG count = GatherKeys(pool, firstKeyframe[p], work);
        const WeightMeasure measure{work.keys, count, work.times, poses_[p].reach};
        if (!reduction.Reduce(measure, work.kept))
            return Outcome::stopped;
        KeepChosen(pool, count, work);
    }
    *largestError = diagonal > 0 ? reduction.LargestError() / diagonal : 0;
    return Outcome::reduced;
}
