// Arithmetic of linear and affine maps in double precision.
#include "linear_map.h"

#include <algorithm>
#include <cmath>

using common::Vec3d;

namespace {

double Largest(const Vec3d& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

}  // namespace

Vec3d Apply(const LinearMap& m, const Vec3d& v)
{
    return common::Scaled(m.x, v.x) + common::Scaled(m.y, v.y) + common::Scaled(m.z, v.z);
}

LinearMap operator*(const LinearMap& a, const LinearMap& b)
{
    // Each column of the product is where `a` sends the matching column of `b`, so `b` acts on a
    // vector first.
    return {Apply(a, b.x), Apply(a, b.y), Apply(a, b.z)};
}

LinearMap Transposed(const LinearMap& m)
{
    return {{m.x.x, m.y.x, m.z.x}, {m.x.y, m.y.y, m.z.y}, {m.x.z, m.y.z, m.z.z}};
}

double Determinant(const LinearMap& m)
{
    // The signed volume spanned by the columns: negative when the map mirrors, 0 when they lie in
    // one plane.
    return common::Dot(m.x, common::Cross(m.y, m.z));
}

// The rows of the inverse are the cross products of the columns over the
// determinant.
LinearMap Inverse(const LinearMap& m)
{
    const double determinant = Determinant(m);
    // Only an exact 0, an infinity or a NaN gives the zero map; a tiny determinant is still
    // divided by.
    if (determinant == 0 || !std::isfinite(determinant))
        return {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const double r = 1 / determinant;
    // The cross products are passed as columns, and transposing makes them the rows. For diag(2,
    // 4, 5) the determinant is 40 and y x z is (20, 0, 0), giving 0.5 first.
    return Transposed({common::Scaled(common::Cross(m.y, m.z), r), common::Scaled(common::Cross(m.z, m.x), r),
                       common::Scaled(common::Cross(m.x, m.y), r)});
}

LinearMap ColumnsScaled(const LinearMap& m, const Vec3d& factors)
{
    return {common::Scaled(m.x, factors.x), common::Scaled(m.y, factors.y), common::Scaled(m.z, factors.z)};
}

double LargestDifference(const LinearMap& a, const LinearMap& b)
{
    return std::max({Largest(a.x - b.x), Largest(a.y - b.y), Largest(a.z - b.z)});
}

double LargestEntry(const LinearMap& m)
{
    return std::max({Largest(m.x), Largest(m.y), Largest(m.z)});
}

AffineMap MapOf(const Matrix& m)
{
    return {{common::ToDouble(m.v1), common::ToDouble(m.v2), common::ToDouble(m.v3)}, common::ToDouble(m.off)};
}

Vec3d Apply(const AffineMap& m, const Vec3d& p)
{
    return Apply(m.linear, p) + m.offset;
}

AffineMap operator*(const AffineMap& a, const AffineMap& b)
{
    // a(b(p)) = A(Bp + b) + a, so the offset of `b` needs the whole of `a`, its offset included.
    return {a.linear * b.linear, Apply(a, b.offset)};
}

AffineMap Inverse(const AffineMap& m)
{
    const LinearMap inverse = Inverse(m.linear);
    // Solving q = Ap + o for p gives the offset -inverse(A) o: scale 2 with offset 6 becomes scale
    // 0.5 with offset -3.
    return {inverse, Vec3d{} - Apply(inverse, m.offset)};
}
