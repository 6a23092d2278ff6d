// The nearest turn and scale: each one in turn the best for the other (the
// scales by least squares at the points, the turn by the polar factor of the
// weighted product), from the turn nearest to the move itself.
#include "turn_and_scale_fit.h"

#include <algorithm>
#include <cmath>

using common::Vec3d;

namespace {

constexpr int kPolarSteps = 40;
constexpr int kFitRounds = 32;
// Changes this small, relative to the entries, end the iterations: the
// rounding of doubles.
constexpr double kPolarConverged = 1e-14;
constexpr double kFitConverged = 1e-12;
// Axes whose products are this small, relative to their squared lengths,
// are at right angles (the host's matrices are floats, a product of a few
// turns off by some 1e-7): the move is a turn after a scale as it stands.
constexpr double kRightAngleNoise = 1e-6;
// A scale is held this far of the largest off zero, where the turn would
// not be defined.
constexpr double kSmallestScale = 1e-9;

LinearMap Average(const LinearMap& a, double fa, const LinearMap& b, double fb)
{
    auto mix = [&](const Vec3d& u, const Vec3d& v) {
        return Vec3d{0.5 * (fa * u.x + fb * v.x), 0.5 * (fa * u.y + fb * v.y), 0.5 * (fa * u.z + fb * v.z)};
    };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z)};
}

// The rotation nearest to `m` (the polar factor), by Newton's iteration
// with the determinant's scaling; false unless the determinant is positive.
bool NearestRotation(LinearMap m, LinearMap* rotation)
{
    for (int step = 0; step < kPolarSteps; ++step) {
        const double determinant = Determinant(m);
        if (!(determinant > 0) || !std::isfinite(determinant))
            return false;
        const double gamma = 1 / std::cbrt(determinant);
        const LinearMap next = Average(m, gamma, Transposed(Inverse(m)), 1 / gamma);
        const double change = LargestDifference(next, m);
        m = next;
        if (change <= kPolarConverged * LargestEntry(m))
            break;
    }
    *rotation = m;
    return true;
}

// Given the turn, each scale by least squares at the points:
// (turn^T move spread)_ii / spread_ii, held off zero.
Vec3d BestScales(const LinearMap& turn, const LinearMap& weighted, const LinearMap& spread)
{
    const LinearMap back = Transposed(turn) * weighted;
    Vec3d scales{back.x.x / spread.x.x, back.y.y / spread.y.y, back.z.z / spread.z.z};
    const double floor = kSmallestScale * std::max({scales.x, scales.y, scales.z, 0.0});
    scales = {std::max(scales.x, floor), std::max(scales.y, floor), std::max(scales.z, floor)};
    return scales;
}

// `m`'s axes at right angles and none of length 0, with a positive
// determinant: m is the turn of its axes' directions after a scale by their
// lengths, which fit gets.
bool ExactTurnAndScale(const LinearMap& m, TurnAndScale* fit)
{
    const double xx = common::Dot(m.x, m.x), yy = common::Dot(m.y, m.y), zz = common::Dot(m.z, m.z);
    const double noise = kRightAngleNoise * std::max({xx, yy, zz});
    if (!(std::min({xx, yy, zz}) > 0) || std::fabs(common::Dot(m.x, m.y)) > noise ||
        std::fabs(common::Dot(m.x, m.z)) > noise || std::fabs(common::Dot(m.y, m.z)) > noise ||
        !(Determinant(m) > 0))
        return false;
    fit->scale = {std::sqrt(xx), std::sqrt(yy), std::sqrt(zz)};
    fit->turn = ColumnsScaled(m, {1 / fit->scale.x, 1 / fit->scale.y, 1 / fit->scale.z});
    return true;
}

}  // namespace

bool NearestTurnAndScale(const LinearMap& move, const Vec3d& signs, const LinearMap& spread, TurnAndScale* fit)
{
    const LinearMap flipped = ColumnsScaled(move, signs);
    TurnAndScale exact;
    if (ExactTurnAndScale(flipped, &exact)) {
        fit->turn = exact.turn;
        fit->scale = {signs.x * exact.scale.x, signs.y * exact.scale.y, signs.z * exact.scale.z};
        return true;
    }
    LinearMap turn;
    if (!NearestRotation(flipped, &turn))
        return false;
    const LinearMap weighted = flipped * spread;
    Vec3d scales = BestScales(turn, weighted, spread);
    for (int round = 0; round < kFitRounds; ++round) {
        if (!(std::max({scales.x, scales.y, scales.z}) > 0))
            return false;
        LinearMap next;
        if (!NearestRotation(ColumnsScaled(weighted, scales), &next))
            return false;
        const double change = LargestDifference(next, turn);
        turn = next;
        scales = BestScales(turn, weighted, spread);
        if (change <= kFitConverged)
            break;
    }
    fit->turn = turn;
    fit->scale = {signs.x * scales.x, signs.y * scales.y, signs.z * scales.z};
    return true;
}
