// Taking a host matrix apart into a node's position, unit quaternion and
// scale, in double precision.
#include "node_placement.h"

#include <cmath>

#include "skeleton_file/bone_pose.h"
#include "vector3d.h"

namespace {

using common::Cross;
using common::Dot;
using common::Scaled;
using common::ToDouble;
using common::Vec3d;

// Axes whose directions are this far from right angles (the cosine of the
// angle between them) are sheared; a product of rotations in floats is
// off by some 1e-7.
constexpr double kShearNoise = 1e-5;
// The polar decomposition's steps: it converges quadratically, and this
// many take any matrix that is not nearly flat to the rotation.
constexpr int kPolarSteps = 60;
constexpr double kPolarConverged = 1e-15;

// A 3x3 matrix by its columns, the images of the X, Y and Z axes.
struct Axes {
    Vec3d c[3];
};

// `v` of length 1; (0, 0, 0) stays (0, 0, 0).
Vec3d Unit(const Vec3d& v)
{
    const double length = Length(v);
    return length > 0 ? Scaled(v, 1 / length) : Vec3d{};
}

double Determinant(const Axes& a)
{
    return Dot(a.c[0], Cross(a.c[1], a.c[2]));
}

// A unit vector at right angles to the unit vector `v`.
Vec3d Perpendicular(const Vec3d& v)
{
    const Vec3d other = std::fabs(v.x) < 0.5 ? Vec3d{1, 0, 0} : Vec3d{0, 1, 0};
    return Unit(Cross(v, other));
}

// Unit axes in place of the zero ones among `n` (already unit or zero), so
// that they span space: an axis is missing where the matrix flattens.
Axes Completed(Axes n)
{
    int zero = 0;
    for (const Vec3d& axis : n.c)
        zero += Length(axis) == 0 ? 1 : 0;
    if (zero == 3)
        return Axes{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int i = 0; zero == 2 && i < 3; ++i)
        if (Length(n.c[i]) > 0)
            n.c[(i + 1) % 3] = Perpendicular(n.c[i]);
    for (int i = 0; i < 3; ++i)
        if (Length(n.c[i]) == 0)
            n.c[i] = Unit(Cross(n.c[(i + 1) % 3], n.c[(i + 2) % 3]));
    return n;
}

// The inverse transpose, by the cross products of the columns.
Axes InverseTranspose(const Axes& a, double determinant)
{
    return Axes{{Scaled(Cross(a.c[1], a.c[2]), 1 / determinant), Scaled(Cross(a.c[2], a.c[0]), 1 / determinant),
                 Scaled(Cross(a.c[0], a.c[1]), 1 / determinant)}};
}

// The rotation nearest to `a` (the orthogonal factor of its polar
// decomposition), by averaging it with its inverse transpose; `a` has a
// positive determinant. Axes too nearly flat for that are made at right
// angles one after the other instead.
Axes NearestRotation(Axes a)
{
    for (int step = 0; step < kPolarSteps; ++step) {
        const double determinant = Determinant(a);
        if (!(determinant > kShearNoise))
            break;
        const Axes inverse = InverseTranspose(a, determinant);
        double change = 0;
        for (int i = 0; i < 3; ++i) {
            const Vec3d next = Scaled(a.c[i] + inverse.c[i], 0.5);
            const Vec3d moved = next - a.c[i];
            change += Dot(moved, moved);
            a.c[i] = next;
        }
        if (change < kPolarConverged)
            return a;
    }
    Axes r;
    r.c[0] = Unit(a.c[0]);
    r.c[2] = Unit(Cross(r.c[0], a.c[1]));
    if (Length(r.c[2]) == 0)
        r.c[2] = Perpendicular(r.c[0]);
    r.c[1] = Cross(r.c[2], r.c[0]);
    return r;
}

bool Sheared(const Axes& n)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Dot(n.c[i], n.c[(i + 1) % 3])) > kShearNoise)
            return true;
    return false;
}

Real Part(double value)
{
    // No "-0" in the file.
    return static_cast<Real>(value) + Real(0);
}

// The unit quaternion of a rotation (Shepperd's method: the largest of the
// four parts is found first, so that no division loses precision), with w
// at least 0.
UnitQuaternion QuaternionOf(const Axes& r)
{
    const double m00 = r.c[0].x, m10 = r.c[0].y, m20 = r.c[0].z;
    const double m01 = r.c[1].x, m11 = r.c[1].y, m21 = r.c[1].z;
    const double m02 = r.c[2].x, m12 = r.c[2].y, m22 = r.c[2].z;
    const double trace = m00 + m11 + m22;
    double w, x, y, z;
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1);
        w = s / 4, x = (m21 - m12) / s, y = (m02 - m20) / s, z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = 2 * std::sqrt(1 + m00 - m11 - m22);
        w = (m21 - m12) / s, x = s / 4, y = (m01 + m10) / s, z = (m02 + m20) / s;
    } else if (m11 > m22) {
        const double s = 2 * std::sqrt(1 + m11 - m00 - m22);
        w = (m02 - m20) / s, x = (m01 + m10) / s, y = s / 4, z = (m12 + m21) / s;
    } else {
        const double s = 2 * std::sqrt(1 + m22 - m00 - m11);
        w = (m10 - m01) / s, x = (m02 + m20) / s, y = (m12 + m21) / s, z = s / 4;
    }
    double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (w < 0)
        norm = -norm;
    return UnitQuaternion{Part(w / norm), Part(x / norm), Part(y / norm), Part(z / norm)};
}

}  // namespace

NodePlacement ObjectPlacement(const Matrix& m)
{
    Axes a{{ToDouble(m.v1), ToDouble(m.v2), ToDouble(m.v3)}};
    const bool mirrors = Determinant(a) < 0;
    if (mirrors)
        a.c[0] = Scaled(a.c[0], -1);
    Axes n;
    for (int i = 0; i < 3; ++i)
        n.c[i] = Unit(a.c[i]);

    NodePlacement placement;
    placement.position = m.off;
    placement.sheared = Sheared(n);
    if (!placement.sheared) {
        placement.orientation = QuaternionOf(Completed(n));
        placement.scale = ScaleOf(m);
        return placement;
    }
    const Axes r = NearestRotation(Completed(n));
    placement.orientation = QuaternionOf(r);
    placement.scale = Vector(Part(Dot(r.c[0], a.c[0]) * (mirrors ? -1 : 1)), Part(Dot(r.c[1], a.c[1])),
                             Part(Dot(r.c[2], a.c[2])));
    return placement;
}

NodePlacement AimedPlacement(const Matrix& m)
{
    Vec3d forward = Unit(ToDouble(m.v3));
    if (Length(forward) == 0)
        forward = {0, 0, 1};
    Vec3d up = Unit(ToDouble(m.v2) - Scaled(forward, Dot(ToDouble(m.v2), forward)));
    if (Length(up) == 0)
        up = Perpendicular(forward);
    const Vec3d right = Cross(up, forward);
    NodePlacement placement;
    placement.position = m.off;
    placement.orientation = QuaternionOf(Axes{{Scaled(right, -1), up, Scaled(forward, -1)}});
    return placement;
}
