// The decomposition of bone matrices into OGRE's position, rotation and
// scale.
#include "bone_pose.h"

#include <cmath>

namespace {

// Axis lengths this close to 1 are rounding, not scale: a product of a few
// rotations in floats is off by some 1e-7.
constexpr Real kScaleNoise = 1e-5f;

Vector Normalised(const Vector& v)
{
    return v / Len(v);
}

bool Mirrors(const Matrix& m)
{
    return m.v1 * (m.v2 % m.v3) < 0;
}

// A matrix whose axes form a rotation after scaling: a mirroring one has
// its X axis flipped (an exact change, so the rest of the text is as it
// would be without).
Matrix WithoutMirror(const Matrix& m)
{
    if (!Mirrors(m))
        return m;
    Matrix flipped = m;
    flipped.v1 = -m.v1;
    return flipped;
}

// The rotation part of a matrix, each axis scaled to length 1.
Matrix RotationOf(const Matrix& m)
{
    Matrix rotation;
    rotation.v1 = Normalised(m.v1);
    rotation.v2 = Normalised(m.v2);
    rotation.v3 = Normalised(m.v3);
    return rotation;
}

AxisAngle RotAxisOf(const Matrix& m)
{
    AxisAngle rotation;
    MatrixToRotAxis(m, &rotation.axis, &rotation.angle);
    return rotation;
}

bool IsNoise(Real factor)
{
    return std::fabs(factor - 1) <= kScaleNoise;
}

// A factor within the noise of 1 is written as 1.
Real Tidied(Real factor)
{
    return IsNoise(factor) ? 1 : factor;
}

Real Ratio(Real part, Real whole)
{
    return whole != 0 ? Tidied(part / whole) : 1;
}

}  // namespace

AxisAngle BindRotation(const Matrix& bind)
{
    return RotAxisOf(WithoutMirror(bind));
}

// transpose(R) * C with both rotations normalised. Each entry is a dot
// product of an axis of R with an axis of C, so C equal to R gives an
// exactly symmetric matrix, which is no turn at all.
AxisAngle KeyframeRotation(const Matrix& bind, const Matrix& current)
{
    const Matrix r = RotationOf(WithoutMirror(bind));
    const Matrix c = RotationOf(WithoutMirror(current));
    Matrix turn;
    turn.v1 = Vector(r.v1 * c.v1, r.v2 * c.v1, r.v3 * c.v1);
    turn.v2 = Vector(r.v1 * c.v2, r.v2 * c.v2, r.v3 * c.v2);
    turn.v3 = Vector(r.v1 * c.v3, r.v2 * c.v3, r.v3 * c.v3);
    return RotAxisOf(turn);
}

Vector ScaleOf(const Matrix& m)
{
    Vector scale(Tidied(Len(m.v1)), Tidied(Len(m.v2)), Tidied(Len(m.v3)));
    if (Mirrors(m))
        scale.x = -scale.x;
    return scale;
}

bool HasScale(const Matrix& m)
{
    const Vector scale = ScaleOf(m);
    return scale.x != 1 || scale.y != 1 || scale.z != 1;
}

Vector KeyframeScale(const Matrix& bind, const Matrix& current)
{
    const Vector whole = ScaleOf(bind);
    const Vector part = ScaleOf(current);
    return Vector(Ratio(part.x, whole.x), Ratio(part.y, whole.y), Ratio(part.z, whole.z));
}
