// Times: seconds and frame numbers.
#include "c4d_basetime.h"

#include <cmath>
#include <limits>

Real BaseTime::Get() const
{
    if (denominator_ == 0)
        return 0;
    return numerator_ / denominator_;
}

LONG BaseTime::GetFrame(LONG fps) const
{
    // The product is formed in single precision, as the host does.
    Real frames = std::floor(numerator_ * static_cast<Real>(fps));
    Real denominator = std::floor(denominator_);
    if (denominator == 0)
        return 0;
    double frame = std::trunc(static_cast<double>(frames) / static_cast<double>(denominator));
    if (!(frame >= std::numeric_limits<LONG>::min()))  // also NaN
        return frame > 0 ? std::numeric_limits<LONG>::max() : std::numeric_limits<LONG>::min();
    if (frame > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    return static_cast<LONG>(frame);
}
