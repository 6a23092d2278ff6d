// The choice of the keyframes a track keeps under "Reduce keyframes",
// whatever the track's values are (a bone's transform now, a pose's weight
// alike) and however its error is measured (through the vertices it moves):
// the first and the last stay, and from each kept keyframe the next one
// kept is the farthest whose interpolation with it by the engine keeps
// every sample between them within the tolerance.
//
// `Measure` gives the track's keyframes and the error of leaving some out:
//   LONG KeyCount() const;
//   LONG SampleOf(LONG key) const;  // the sample a keyframe lies at, rising
//   double Error(LONG from, LONG to, LONG sample);
// the error at a sample between keyframes `from` and `to` when those
// between them are left out. The cost is a few errors per sample for the
// usual tracks (the farthest keyframe is found by doubling the span, then
// halving), so it grows with the samples times the logarithm of the spans.
#pragma once

#include <algorithm>

#include "c4d.h"

// What the reduction of one animation did: keyframes sampled and kept, and
// the largest error reached, as a fraction of the diagonal of the object's
// box at rest.
struct ClipReduction {
    LONG sampled = 0;
    LONG kept = 0;
    double largestError = 0;
};

// How many errors are measured between two looks at the break request.
constexpr LONG kErrorsBetweenBreakTests = 4096;

class KeyframeReduction {
public:
    explicit KeyframeReduction(double tolerance) : tolerance_(tolerance) {}

    // Sets kept[k] for each of the measure's keyframes. False when a break
    // was asked for; kept then holds nothing of use.
    template <typename Measure>
    bool Reduce(Measure& measure, bool* kept);

    // The largest error between the kept keyframes of every track reduced.
    double LargestError() const { return largest_; }

private:
    // The largest error of the samples between `from` and `to`, measured
    // up to the first beyond the tolerance (then larger than it), or a
    // negative value when a break was asked for.
    template <typename Measure>
    double SpanError(Measure& measure, LONG from, LONG to);
    template <typename Measure>
    LONG FarthestFrom(Measure& measure, LONG from, double* error);

    double tolerance_;
    double largest_ = 0;
    LONG untilBreakTest_ = kErrorsBetweenBreakTests;
    bool stopped_ = false;
};

template <typename Measure>
bool KeyframeReduction::Reduce(Measure& measure, bool* kept)
{
    const LONG count = measure.KeyCount();
    std::fill(kept, kept + count, false);
    if (count == 0)
        return true;
    kept[0] = true;
    for (LONG from = 0; from < count - 1;) {
        double error = 0;
        const LONG to = FarthestFrom(measure, from, &error);
        if (stopped_)
            return false;
        kept[to] = true;
        largest_ = std::max(largest_, error);
        from = to;
    }
    return true;
}

// The next keyframe always stays; its span holds the samples the track
// rests at, whose error comes from the bones above alone.
template <typename Measure>
LONG KeyframeReduction::FarthestFrom(Measure& measure, LONG from, double* error)
{
    const LONG last = measure.KeyCount() - 1;
    LONG good = from + 1;
    *error = SpanError(measure, from, good);
    LONG bad = last + 1;
    for (LONG span = 2; !stopped_ && from + span <= last; span *= 2) {
        const double tried = SpanError(measure, from, from + span);
        if (tried > tolerance_) {
            bad = from + span;
            break;
        }
        good = from + span;
        *error = tried;
    }
    if (bad > last && good < last && !stopped_) {
        const double tried = SpanError(measure, from, last);
        if (tried <= tolerance_) {
            good = last;
            *error = tried;
        } else {
            bad = last;
        }
    }
    while (bad - good > 1 && !stopped_) {
        const LONG middle = good + (bad - good) / 2;
        const double tried = SpanError(measure, from, middle);
        if (tried <= tolerance_) {
            good = middle;
            *error = tried;
        } else {
            bad = middle;
        }
    }
    return good;
}

template <typename Measure>
double KeyframeReduction::SpanError(Measure& measure, LONG from, LONG to)
{
    double largest = 0;
    const LONG end = measure.SampleOf(to);
    for (LONG sample = measure.SampleOf(from) + 1; sample < end; ++sample) {
        if (--untilBreakTest_ == 0) {
            untilBreakTest_ = kErrorsBetweenBreakTests;
            if (GeTestBreak()) {
                stopped_ = true;
                return -1;
            }
        }
        largest = std::max(largest, measure.Error(from, to, sample));
        if (largest > tolerance_)
            break;
    }
    return largest;
}
