// OGRE's arithmetic of bone transforms, as OGRE 1.12's Quaternion, Node,
// Bone and NodeAnimationTrack do it, in doubles.
#include "ogre_bone_transform.h"

#include <algorithm>
#include <cmath>

using common::Vec3d;

namespace {

// Component by component.
Vec3d Times(const Vec3d& a, const Vec3d& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vec3d Lerp(const Vec3d& a, const Vec3d& b, double t)
{
    return a + common::Scaled(b - a, t);
}

double Largest(const Vec3d& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

double Dot(const OgreQuaternion& a, const OgreQuaternion& b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// Of length 1; the zero quaternion stays.
OgreQuaternion Normalised(const OgreQuaternion& q)
{
    const double length = std::sqrt(Dot(q, q));
    return length > 0 ? OgreQuaternion{q.w / length, q.x / length, q.y / length, q.z / length} : q;
}

// Quaternion::nlerp with the shortest path.
OgreQuaternion Nlerp(const OgreQuaternion& p, OgreQuaternion q, double t)
{
    if (Dot(p, q) < 0)
        q = {-q.w, -q.x, -q.y, -q.z};
    return Normalised(
        {p.w + t * (q.w - p.w), p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z)});
}

Vec3d Reciprocal(const Vec3d& v)
{
    return {1 / v.x, 1 / v.y, 1 / v.z};
}

// A linear map by its rows.
struct Linear {
    Vec3d rows[3];
};

// The map u -> q * (scale . u) of a unit quaternion `q`, as a matrix.
Linear TurnAndScale(const OgreQuaternion& q, const Vec3d& scale)
{
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{(1 - 2 * (yy + zz)) * scale.x, 2 * (xy - wz) * scale.y, 2 * (xz + wy) * scale.z},
             {2 * (xy + wz) * scale.x, (1 - 2 * (xx + zz)) * scale.y, 2 * (yz - wx) * scale.z},
             {2 * (xz - wy) * scale.x, 2 * (yz + wx) * scale.y, (1 - 2 * (xx + yy)) * scale.z}}};
}

}  // namespace

OgreQuaternion FromAngleAxis(const AxisAngle& rotation)
{
    const double half = 0.5 * static_cast<double>(rotation.angle);
    const double s = std::sin(half);
    return {std::cos(half), s * rotation.axis.x, s * rotation.axis.y, s * rotation.axis.z};
}

OgreQuaternion operator*(const OgreQuaternion& a, const OgreQuaternion& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z, a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x};
}

OgreQuaternion Inverse(const OgreQuaternion& q)
{
    const double norm = Dot(q, q);
    return norm > 0 ? OgreQuaternion{q.w / norm, -q.x / norm, -q.y / norm, -q.z / norm} : OgreQuaternion{0, 0, 0, 0};
}

// v + 2w(u x v) + 2u x (u x v), u the vector part, as OGRE's q * v.
Vec3d Rotated(const OgreQuaternion& q, const Vec3d& v)
{
    const Vec3d u{q.x, q.y, q.z};
    const Vec3d uv = common::Cross(u, v);
    const Vec3d uuv = common::Cross(u, uv);
    return v + common::Scaled(uv, 2 * q.w) + common::Scaled(uuv, 2);
}

LinearMap RotationMap(const OgreQuaternion& q)
{
    const Linear rows = TurnAndScale(q, Vec3d{1, 1, 1});
    return Transposed({rows.rows[0], rows.rows[1], rows.rows[2]});
}

// m[r][c] is row r of column c; the largest of w, x, y and z is taken from
// the trace or the largest diagonal entry, as OGRE does.
OgreQuaternion FromRotationMap(const LinearMap& rotation)
{
    const double m[3][3] = {{rotation.x.x, rotation.y.x, rotation.z.x},
                            {rotation.x.y, rotation.y.y, rotation.z.y},
                            {rotation.x.z, rotation.y.z, rotation.z.z}};
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0) {
        const double root = std::sqrt(trace + 1);
        const double half = 0.5 / root;
        return {0.5 * root, (m[2][1] - m[1][2]) * half, (m[0][2] - m[2][0]) * half, (m[1][0] - m[0][1]) * half};
    }
    constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    const int j = kNext[i], k = kNext[j];
    const double root = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1);
    const double half = 0.5 / root;
    double axis[3];
    axis[i] = 0.5 * root;
    axis[j] = (m[j][i] + m[i][j]) * half;
    axis[k] = (m[k][i] + m[i][k]) * half;
    return {(m[k][j] - m[j][k]) * half, axis[0], axis[1], axis[2]};
}

OgreBoneTransform BindAsRead(const Matrix& bind)
{
    return {common::ToDouble(bind.off), FromAngleAxis(BindRotation(bind)), common::ToDouble(ScaleOf(bind))};
}

OgreBoneTransform KeyframeAsRead(const OgreBoneTransform& bindAsRead, const Matrix& bind, const Matrix& value)
{
    return Posed(bindAsRead, common::ToDouble(value.off - bind.off), FromAngleAxis(KeyframeRotation(bind, value)),
                 common::ToDouble(KeyframeScale(bind, value)));
}

OgreBoneTransform Posed(const OgreBoneTransform& bind, const Vec3d& translate, const OgreQuaternion& rotate,
                        const Vec3d& scale)
{
    return {bind.position + translate, bind.orientation * rotate, Times(bind.scale, scale)};
}

OgreBoneTransform Interpolated(const OgreBoneTransform& a, const OgreBoneTransform& b, double t)
{
    return {Lerp(a.position, b.position, t), Nlerp(a.orientation, b.orientation, t), Lerp(a.scale, b.scale, t)};
}

OgreBoneTransform InParent(const OgreBoneTransform& parent, const OgreBoneTransform& local)
{
    return {parent.position + Rotated(parent.orientation, Times(parent.scale, local.position)),
            parent.orientation * local.orientation, Times(parent.scale, local.scale)};
}

OgreBoneTransform LocalIn(const OgreBoneTransform& parent, const OgreBoneTransform& derived)
{
    const OgreQuaternion back = Inverse(parent.orientation);
    const Vec3d scale = Reciprocal(parent.scale);
    return {Times(scale, Rotated(back, derived.position - parent.position)), back * derived.orientation,
            Times(scale, derived.scale)};
}

AffineMap MapOf(const OgreBoneTransform& derived)
{
    return {ColumnsScaled(RotationMap(derived.orientation), derived.scale), derived.position};
}

BoneMove::BoneMove(const OgreBoneTransform& bind)
    : inverseOrientation_(Inverse(bind.orientation)), inverseScale_(Reciprocal(bind.scale))
{
}

// Bone::_getOffsetTransform applied to the bind position plus u.
Vec3d BoneMove::Moved(const OgreBoneTransform& posed, const Vec3d& u) const
{
    const OgreQuaternion turn = posed.orientation * inverseOrientation_;
    return posed.position + Rotated(turn, Times(Times(posed.scale, inverseScale_), u));
}

AffineMap BoneMove::Offset(const OgreBoneTransform& posed, const Vec3d& bindPosition) const
{
    const LinearMap linear =
        ColumnsScaled(RotationMap(posed.orientation * inverseOrientation_), Times(posed.scale, inverseScale_));
    return {linear, posed.position - Apply(linear, bindPosition)};
}

// The difference of the two offset transforms, one affine map, at each point.
double BoneMove::LargestMove(const OgreBoneTransform& a, const OgreBoneTransform& b, const Vec3d* u,
                             LONG count) const
{
    const Linear ma = TurnAndScale(a.orientation * inverseOrientation_, Times(a.scale, inverseScale_));
    const Linear mb = TurnAndScale(b.orientation * inverseOrientation_, Times(b.scale, inverseScale_));
    const Vec3d shift = a.position - b.position;
    const Linear d{{ma.rows[0] - mb.rows[0], ma.rows[1] - mb.rows[1], ma.rows[2] - mb.rows[2]}};
    double largest = 0;
    for (LONG i = 0; i < count; ++i) {
        const Vec3d moved{shift.x + common::Dot(d.rows[0], u[i]), shift.y + common::Dot(d.rows[1], u[i]),
                          shift.z + common::Dot(d.rows[2], u[i])};
        largest = std::max(largest, common::Dot(moved, moved));
    }
    return std::sqrt(largest);
}

// The turn between two orientations moves a point at distance r by at most
// 2 r sin(angle / 2). With the quaternions scaled to length 1 (the file's
// axes are floats) and on one side, their chord c gives cos(angle / 2) =
// 1 - c^2 / 2, and sin^2(angle / 2) = c^2 - c^4 / 4 without the loss of
// taking a cosine near 1 from 1.
double MoveBound(const OgreBoneTransform& a, const OgreBoneTransform& b, double reach)
{
    const OgreQuaternion p = Normalised(a.orientation);
    OgreQuaternion q = Normalised(b.orientation);
    if (Dot(p, q) < 0)
        q = {-q.w, -q.x, -q.y, -q.z};
    const OgreQuaternion chord{p.w - q.w, p.x - q.x, p.y - q.y, p.z - q.z};
    const double chord2 = Dot(chord, chord);
    const double turn = 2 * std::sqrt(std::max(0.0, chord2 - chord2 * chord2 / 4));
    return Length(a.position - b.position) + (turn * Largest(a.scale) + Largest(b.scale - a.scale)) * reach;
}
