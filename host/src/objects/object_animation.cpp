// Local matrices from placement components, and the evaluation of an
// object's tracks at a frame: linear keys, quaternion keys by the shortest
// arc, held values before the first and after the last key, the keys found
// through each track's curve.
#include "object_animation.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

using Rows = std::array<std::array<double, 3>, 3>;

// Above this cosine two quaternions are so close that slerp becomes
// numerically unstable; a normalised linear blend is exact enough there.
constexpr double kNearlyParallelCosine = 0.9995;

// The product starts zeroed because the inner loop only adds to it. With column vectors the result
// applies `b` first and then `a`, so the order of the arguments matters.
Rows Multiply(const Rows& a, const Rows& b)
{
    Rows product{};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            for (int k = 0; k < 3; ++k)
                product[row][column] += a[row][k] * b[k][column];
    return product;
}

// A positive angle turns y towards z; the angle is in radians, as in the two functions below.
Rows RotationX(double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

// A positive angle turns z towards x, so the sines have the opposite signs to those in RotationX
// and RotationZ.
Rows RotationY(double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Rows RotationZ(double angle)
{
    double c = std::cos(angle), s = std::sin(angle);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

Vector ToVector(double x, double y, double z)
{
    return {static_cast<Real>(x), static_cast<Real>(y), static_cast<Real>(z)};
}

// Offset = position; the axes are the columns of rotation * diag(scale).
Matrix Compose(const std::array<double, 3>& position, const Rows& rotation, const std::array<double, 3>& scale)
{
    Matrix m;
    m.off = ToVector(position[0], position[1], position[2]);
    Vector* axes[3] = {&m.v1, &m.v2, &m.v3};
    // Each column is scaled as a whole, so the scale acts along the object's own axes, before the
    // rotation. With no rotation and a scale of (2, 1, 1), v1 becomes (2, 0, 0) and the other axes
    // keep length 1.
    for (int column = 0; column < 3; ++column)
        *axes[column] = ToVector(rotation[0][column] * scale[column], rotation[1][column] * scale[column],
                                 rotation[2][column] * scale[column]);
    return m;
}

std::array<double, 4> Normalized(const std::array<double, 4>& q)
{
    double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Written as a negation so that a NaN length is caught as well as zero; both give the identity
    // rotation, with w last.
    if (!(length > 0))
        return {0, 0, 0, 1};
    return {q[0] / length, q[1] / length, q[2] / length, q[3] / length};
}

// Both inputs must have unit length, since their dot product is used as the cosine of the angle
// between them. `to` is taken by value because its sign may be flipped here.
std::array<double, 4> Slerp(const std::array<double, 4>& from, std::array<double, 4> to, double t)
{
    double cosine = from[0] * to[0] + from[1] * to[1] + from[2] * to[2] + from[3] * to[3];
    if (cosine < 0) {  // the other sign of the same rotation is the shorter way
        for (double& component : to)
            component = -component;
        cosine = -cosine;
    }
    double wFrom = 1 - t, wTo = t;
    // This test also keeps a cosine rounded to just above 1 away from acos, and a sine of 0 out of
    // the divisions. Halfway from (0, 0, 0, 1) to (0, 0.7071, 0, 0.7071) the angle is 45 degrees
    // and both weights are 0.5412, which gives (0, 0.3827, 0, 0.9239).
    if (cosine < kNearlyParallelCosine) {
        double angle = std::acos(cosine);
        double sine = std::sin(angle);
        wFrom = std::sin((1 - t) * angle) / sine;
        wTo = std::sin(t * angle) / sine;
    }
    std::array<double, 4> blend{};
    for (int i = 0; i < 4; ++i)
        blend[i] = wFrom * from[i] + wTo * to[i];
    return Normalized(blend);
}

// The two keys around `frame` and the blend factor between them; before
// the first key and after the last the nearest key holds (factor 0).
struct KeySpan {
    const TrackKey* from;
    const TrackKey* to;
    double t;
};

// A curve with at least one key.
KeySpan FindSpan(const CCurve& curve, double frame)
{
    // An index of 0 means that the frame lies before the first key, and the key count that it lies
    // past the last one. Only the values between have a key on both sides.
    const LONG after = curve.FindNextKey(frame);
    if (after == 0)
        return {curve.GetKey(0), curve.GetKey(0), 0};
    if (after == curve.GetKeyCount())
        return {curve.GetKey(after - 1), curve.GetKey(after - 1), 0};
    const TrackKey& from = *curve.GetKey(after - 1);
    const TrackKey& to = *curve.GetKey(after);
    double gap = to.frame - from.frame;
    // With keys at 10 and 20, frame 15 gives 0.5. Two keys on the same frame have no gap to divide
    // by, so the earlier one is used.
    return {&from, &to, gap > 0 ? (frame - from.frame) / gap : 0};
}

// Blends the first N values of the keys, or returns `still` for a curve without keys. A value of 2
// at frame 10 and 6 at frame 20 gives 3 at frame 12.5.
template <std::size_t N>
std::array<double, N> SampleLinear(const CCurve& curve, double frame, const std::array<double, N>& still)
{
    if (curve.GetKeyCount() == 0)
        return still;
    KeySpan span = FindSpan(curve, frame);
    std::array<double, N> value{};
    for (std::size_t i = 0; i < N; ++i)
        value[i] = span.from->value[i] + (span.to->value[i] - span.from->value[i]) * span.t;
    return value;
}

std::array<double, 4> SampleQuaternion(const CCurve& curve, double frame, const std::array<double, 4>& still)
{
    if (curve.GetKeyCount() == 0)
        return still;
    KeySpan span = FindSpan(curve, frame);
    // The keys are normalised first because Slerp relies on unit length. For a held key both ends
    // are the same, so the blend returns that key's rotation.
    return Slerp(Normalized(span.from->value), Normalized(span.to->value), span.t);
}

CCurve CurveOf(const std::vector<TrackKey>& keys)
{
    CCurve curve;
    curve.SetKeys(keys.data(), static_cast<LONG>(keys.size()));
    return curve;
}

}  // namespace

Matrix MatrixFromComponents(const std::array<double, 3>& position, const std::array<double, 3>& hpb,
                            const std::array<double, 3>& scale)
{
    // The turn about z acts first, then the one about x, and the one about y last. Changing the
    // order of the factors would give another orientation for the same angles.
    Rows rotation = Multiply(Multiply(RotationY(hpb[0]), RotationX(hpb[1])), RotationZ(hpb[2]));
    return Compose(position, rotation, scale);
}

Matrix MatrixFromQuaternion(const std::array<double, 3>& position, const std::array<double, 4>& quaternion,
                            const std::array<double, 3>& scale)
{
    // The matrix formula below holds only for unit quaternions. For (0, 0.7071, 0, 0.7071) the
    // first column is (0, 0, -1), the same as MatrixFromComponents gives for hpb[0] of 90 degrees.
    auto [x, y, z, w] = Normalized(quaternion);
    Rows rotation = {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                      {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                      {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}}};
    return Compose(position, rotation, scale);
}

// A component whose curve has no keys keeps the still value from `animation`. The three curve
// pointers must not be null, and the rotation keys must hold what `rotationKind` says: a
// quaternion or three angles.
Matrix EvaluateAnimation(const ObjectAnimation& animation, const AnimationCurves& curves, double frame)
{
    std::array<double, 3> position = SampleLinear(*curves.position, frame, animation.position);
    std::array<double, 3> scale = SampleLinear(*curves.scale, frame, animation.scale);
    if (animation.rotationKind == RotationKind::quaternion)
        return MatrixFromQuaternion(position, SampleQuaternion(*curves.rotation, frame, animation.quaternion), scale);
    // Angles are blended as plain numbers, without wrapping: from 6.1 to 0.2 radians the turn goes
    // back through about 3.15 instead of the short way across zero.
    return MatrixFromComponents(position, SampleLinear(*curves.rotation, frame, animation.rotation), scale);
}

Matrix EvaluateAnimation(const ObjectAnimation& animation, double frame)
{
    const CCurve position = CurveOf(animation.positionTrack);
    const CCurve rotation = CurveOf(animation.rotationTrack);
    const CCurve scale = CurveOf(animation.scaleTrack);
    return EvaluateAnimation(animation, {&position, &rotation, &scale}, frame);
}

// Samples a single value per key; CAPoseMorphTag::GetWeight uses it for animated weights.
double EvaluateCurve(const CCurve& curve, double frame, double still)
{
    return SampleLinear<1>(curve, frame, {still})[0];
}

}  // namespace host
