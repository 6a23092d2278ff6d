// Times of the document's timeline: seconds as a numerator over a
// denominator, a frame as a whole frame number at a frame rate.
#pragma once

#include "c4d_types.h"

class BaseTime {
public:
    BaseTime() = default;
    explicit BaseTime(Real seconds) : numerator_(seconds), denominator_(1) {}
    BaseTime(Real numerator, Real denominator) : numerator_(numerator), denominator_(denominator) {}

    // numerator / denominator, 0 when the denominator is 0.
    Real Get() const;
    // floor(numerator * fps) / floor(denominator), truncated.
    LONG GetFrame(LONG fps) const;
    Real GetNumerator() const { return numerator_; }
    Real GetDenominator() const { return denominator_; }

private:
    Real numerator_ = 0;
    Real denominator_ = 1;
};
