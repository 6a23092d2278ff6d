// Positions, directions and normals through a placement, in double precision.
#include "geometry_bake.h"

#include <cmath>

namespace host {
namespace {

// Of the upper left 3x3 part only. Its sign tells whether the placement mirrors: a scale of (-1,
// 1, 1) gives -1.
double Determinant(const DMatrix& m)
{
    return m.a1 * (m.b2 * m.c3 - m.b3 * m.c2) - m.a2 * (m.b1 * m.c3 - m.b3 * m.c1) + m.a3 * (m.b1 * m.c2 - m.b2 * m.c1);
}

// The linear part alone: no offset.
DMatrix Linear(DMatrix m)
{
    // Works on a copy, so the caller's placement keeps its offset.
    m.a4 = m.b4 = m.c4 = 0;
    return m;
}

aiVector3t<double> ToDouble(const aiVector3D& v)
{
    return aiVector3t<double>(v.x, v.y, v.z);
}

// Exactly the identity: assimp's own test allows a tolerance.
bool IsExactlyIdentity(const DMatrix& m)
{
    static const DMatrix kIdentity;
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            if (m[row][column] != kIdentity[row][column])
                return false;
    return true;
}

aiVector3D ToFloat(const aiVector3t<double>& v)
{
    return aiVector3D(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

}  // namespace

// Normals go by the inverse transpose, which keeps them at right angles to the surface under
// uneven scale: a scale of (2, 1, 1) takes normals by (0.5, 1, 1).
GeometryBake::GeometryBake(const DMatrix& placement)
    : identity_(IsExactlyIdentity(placement)), mirrors_(Determinant(placement) < 0), placement_(placement),
      normals_(Inverse(Linear(placement)).Transpose())
{
}

aiVector3D GeometryBake::Point(const aiVector3D& p) const
{
    // An identity placement returns the input bit for bit, without any arithmetic.
    return identity_ ? p : ToFloat(placement_ * ToDouble(p));
}

aiVector3D GeometryBake::Direction(const aiVector3D& d) const
{
    return identity_ ? d : ToFloat(Linear(placement_) * ToDouble(d));
}

aiVector3D GeometryBake::Normal(const aiVector3D& n) const
{
    // Returned as given here, so not brought to unit length.
    if (identity_)
        return n;
    const aiVector3t<double> turned = normals_ * ToDouble(n);
    const double length = turned.Length();
    // A length of zero or one that is not finite cannot be divided by; the zero vector is given
    // instead.
    return length > 0 && std::isfinite(length) ? ToFloat(turned / length) : aiVector3D();
}

}  // namespace host
