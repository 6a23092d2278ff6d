// Vector length, matrix product, point transform, inverse, and the
// rotation of a matrix as axis and angle (MatrixToRotAxis).
#include <array>
#include <cmath>

#include "c4d_math.h"
#include "vector3d.h"

namespace {

// Below this cosine of the angle (about 172 degrees and up) the axis is
// taken from the symmetric part of the rotation: there the differences of
// the antisymmetric part shrink towards zero and lose their precision.
constexpr double kNearHalfTurnCosine = -0.99;

using common::Cross;
using common::Dot;
using common::ToDouble;
using common::Vec3d;

Vector Direction(const Matrix& m, const Vector& d)
{
    return m.v1 * d.x + m.v2 * d.y + m.v3 * d.z;
}

// Multiplies by the reciprocal of the length; a zero vector stays zero.
Vector Normalised(const Vector& v)
{
    Real length = Len(v);
    if (length == 0)
        return {};
    return v * (1 / length);
}

// The rotation axis from the symmetric part R + Rt = 2c I + 2(1 - c) u ut,
// for rotations near a half turn. Its sign follows the antisymmetric part
// `twiceSinAxis` (2 sin(angle) u); at an exact half turn, where that part
// vanishes, the largest component is positive. Zero when R is no rotation.
Vector HalfTurnAxis(const std::array<Vec3d, 3>& columns, double cosine, const Vec3d& twiceSinAxis)
{
    // r[i][j]: row i, column j.
    const double r[3][3] = {{columns[0].x, columns[1].x, columns[2].x},
                            {columns[0].y, columns[1].y, columns[2].y},
                            {columns[0].z, columns[1].z, columns[2].z}};
    double oneMinusCos = 1 - cosine;
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (r[i][i] > r[k][k])
            k = i;
    double squared = (r[k][k] - cosine) / oneMinusCos;
    if (!(squared > 0))
        return {};
    double u[3];
    u[k] = std::sqrt(squared);
    for (int j = 0; j < 3; ++j)
        if (j != k)
            u[j] = (r[k][j] + r[j][k]) / (2 * oneMinusCos * u[k]);
    Vec3d axis{u[0], u[1], u[2]};
    if (Dot(axis, twiceSinAxis) < 0)
        axis = {-axis.x, -axis.y, -axis.z};
    return common::UnitVector<Vector>(axis);
}

}  // namespace

Real Len(const Vector& v)
{
    Real squares = v.x * v.x + v.y * v.y + v.z * v.z;
    return static_cast<Real>(std::sqrt(static_cast<double>(squares)));
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product;
    product.off = a * b.off;
    product.v1 = Direction(a, b.v1);
    product.v2 = Direction(a, b.v2);
    product.v3 = Direction(a, b.v3);
    return product;
}

Vector operator*(const Matrix& m, const Vector& p)
{
    return m.off + Direction(m, p);
}

Matrix Invert(const Matrix& m)
{
    Vec3d c1 = ToDouble(m.v1), c2 = ToDouble(m.v2), c3 = ToDouble(m.v3);
    double determinant = Dot(c1, Cross(c2, c3));
    Matrix zero;
    zero.v1 = zero.v2 = zero.v3 = Vector();
    if (determinant == 0 || !std::isfinite(determinant))
        return zero;
    // The rows of the inverse are the cross products of the columns over
    // the determinant.
    Vec3d rows[3] = {Cross(c2, c3), Cross(c3, c1), Cross(c1, c2)};
    for (Vec3d& row : rows)
        row = {row.x / determinant, row.y / determinant, row.z / determinant};
    Vec3d off = ToDouble(m.off);
    auto real = [](double value) { return static_cast<Real>(value); };
    Matrix inverse;
    inverse.v1 = {real(rows[0].x), real(rows[1].x), real(rows[2].x)};
    inverse.v2 = {real(rows[0].y), real(rows[1].y), real(rows[2].y)};
    inverse.v3 = {real(rows[0].z), real(rows[1].z), real(rows[2].z)};
    inverse.off = {real(-Dot(rows[0], off)), real(-Dot(rows[1], off)), real(-Dot(rows[2], off))};
    return inverse;
}

void MatrixToRotAxis(const Matrix& m, Vector* axis, Real* angle)
{
    Vector x = Normalised(m.v1), y = Normalised(m.v2), z = Normalised(m.v3);
    // R - Rt holds 2 sin(angle) u, the trace 1 + 2 cos(angle). The angle
    // comes from both: the cosine alone is flat near 0 and near a half
    // turn, where the float entries no longer carry it.
    Vec3d twiceSinAxis{static_cast<double>(y.z) - z.y, static_cast<double>(z.x) - x.z,
                       static_cast<double>(x.y) - y.x};
    double cosine = (static_cast<double>(x.x) + y.y + z.z - 1) / 2;
    double sine = std::sqrt(Dot(twiceSinAxis, twiceSinAxis)) / 2;
    double resultAngle = std::atan2(sine, cosine);

    Vector resultAxis;
    if (cosine < kNearHalfTurnCosine)
        resultAxis = HalfTurnAxis({ToDouble(x), ToDouble(y), ToDouble(z)}, cosine, twiceSinAxis);
    if (resultAxis == Vector())
        resultAxis = common::UnitVector<Vector>(twiceSinAxis);
    if (resultAxis == Vector()) {
        resultAxis = {0, 1, 0};
        resultAngle = 0;
    }
    if (axis != nullptr)
        *axis = resultAxis;
    if (angle != nullptr)
        *angle = static_cast<Real>(resultAngle);
}
