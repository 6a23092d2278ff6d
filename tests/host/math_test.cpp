// Vector length, matrix product and inverse, and the rotation of a matrix
// as axis and angle, at ordinary angles and at and near a half turn.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d_math.h"

namespace {

// Checks the vector and matrix helpers from c4d_math.h against results known by construction.
// Rotation builds a matrix from a chosen axis and angle in double, and the tests then compose,
// invert or decompose such matrices and compare the outcome with what went in. ExpectNear allows
// for rounding component by component, while EXPECT_EQ marks results that must be exact. The tests
// share no state, so their order does not matter.
constexpr double kPi = 3.14159265358979323846;

// The rotation by `angle` about the unit axis `u` (Rodrigues), in double,
// with each axis scaled by `scale`.
Matrix Rotation(double ux, double uy, double uz, double angle, double scale = 1)
{
    // The axis may have any length except zero, which would make the divisions below yield NaN.
    double length = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= length, uy /= length, uz /= length;
    double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    auto column = [&](double a, double b, double d) {
        return Vector(static_cast<Real>(a * scale), static_cast<Real>(b * scale), static_cast<Real>(d * scale));
    };
    Matrix m;
    // Each column is where one unit axis ends up. For u = (0, 0, 1) and a quarter turn, c = 0, s =
    // 1 and t = 1, so v1 = (0, 1, 0) and v2 = (-1, 0, 0).
    m.v1 = column(t * ux * ux + c, t * ux * uy + s * uz, t * ux * uz - s * uy);
    m.v2 = column(t * ux * uy - s * uz, t * uy * uy + c, t * uy * uz + s * ux);
    m.v3 = column(t * ux * uz + s * uy, t * uy * uz - s * ux, t * uz * uz + c);
    // The offset is non-zero so that the axis and angle tests also show that translation has no
    // influence.
    m.off = Vector(5, -6, 7);
    return m;
}

void ExpectNear(const Vector& a, const Vector& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Math, Length)
{
    EXPECT_EQ(Len(Vector(3, 4, 0)), 5.0f);
    EXPECT_EQ(Len(Vector()), 0.0f);
    EXPECT_EQ(Len(Vector(0, 0, -2)), 2.0f);
    EXPECT_FLOAT_EQ(Len(Vector(1, 1, 1)), std::sqrt(3.0f));
}

TEST(Math, ProductAppliesTheRightOperandFirst)
{
    Matrix a = Rotation(0, 0, 1, kPi / 2);
    a.off = Vector(1, 2, 3);
    Matrix b = Rotation(1, 0, 0, 0.3);
    b.off = Vector(-4, 0.5f, 2);
    b.v1 = b.v1 * 2;  // a scaled axis
    const Vector points[] = {Vector(), Vector(1, 0, 0), Vector(0.25f, -3, 8)};
    for (const Vector& p : points)
        ExpectNear((a * b) * p, a * (b * p), 1e-5);
    ExpectNear(a * Vector(1, 0, 0), Vector(1, 3, 3), 1e-6);  // +X turns to +Y
}

TEST(Math, InverseUndoesTheMatrix)
{
    Matrix m = Rotation(1, 2, 3, 1.1, 1.5);
    m.v2 = m.v2 * 0.25f;
    // The axes now differ in length and are no longer perpendicular, so a transpose could not pass
    // as the inverse.
    m.v3 = m.v3 + m.v1 * 0.5f;  // sheared
    m.off = Vector(10, -20, 30);
    Matrix inverse = Invert(m);
    const Vector points[] = {Vector(), Vector(1, 2, 3), Vector(-7, 0.5f, 100)};
    for (const Vector& p : points) {
        ExpectNear(inverse * (m * p), p, 1e-4);
        ExpectNear(m * (inverse * p), p, 1e-4);
    }
}

TEST(Math, InverseOfASingularMatrixIsZero)
{
    Matrix flat;
    flat.v3 = Vector(1, 1, 0);  // in the plane of v1 and v2
    flat.off = Vector(1, 2, 3);
    Matrix zero;
    zero.v1 = zero.v2 = zero.v3 = Vector();
    // v3 = v1 + v2 makes the determinant 0, and the result must be the zero matrix instead of a
    // division by it.
    EXPECT_EQ(Invert(flat), zero);
    EXPECT_EQ(Invert(zero), zero);
}

TEST(MatrixToRotAxis, NoRotationGivesAngleZeroAboutY)
{
    const Matrix identity;
    Matrix scaled;
    scaled.v1 = Vector(3, 0, 0);
    scaled.v2 = Vector(0, 0.5f, 0);
    scaled.v3 = Vector(0, 0, 7);
    scaled.off = Vector(1, 2, 3);
    for (const Matrix& m : {identity, scaled}) {
        Vector axis;
        // An angle of -1 cannot be a result, so an output left unwritten fails the check.
        Real angle = -1;
        MatrixToRotAxis(m, &axis, &angle);
        EXPECT_EQ(angle, 0.0f);
        EXPECT_EQ(axis, Vector(0, 1, 0));
    }
}

TEST(MatrixToRotAxis, RecoversAxisAndAngleAtEveryAngle)
{
    const struct {
        double x, y, z;
    } axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 1, 0}, {1, 2, 3}, {-0.3, 0.5, -0.8}, {1, 1e-3, 0}};
    // The skew part of a rotation is proportional to sin(angle), which is only 1e-4 at kPi - 1e-4.
    // Float rounding of about 6e-8 then shifts an axis taken from that part alone by about 6e-4,
    // far beyond the 2e-5 allowed below.
    const double angles[] = {1e-3, 0.1, 1, kPi / 2, 2, 2.9, 3.0, kPi - 0.05, kPi - 1e-3, kPi - 1e-4, kPi};
    const double scales[] = {1, 2.5, 0.01};
    for (const auto& a : axes) {
        for (double angle : angles) {
            for (double scale : scales) {
                SCOPED_TRACE(testing::Message() << "axis " << a.x << "," << a.y << "," << a.z << " angle " << angle
                                                << " scale " << scale);
                Vector axis;
                Real got = -1;
                MatrixToRotAxis(Rotation(a.x, a.y, a.z, angle, scale), &axis, &got);
                double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
                Vector expected(static_cast<Real>(a.x / length), static_cast<Real>(a.y / length),
                                static_cast<Real>(a.z / length));
                // A half turn about u is the half turn about -u.
                if (angle == kPi && axis * expected < 0)
                    expected = -expected;
                EXPECT_NEAR(got, angle, 2e-6);
                EXPECT_NEAR(Len(axis), 1.0, 1e-6);
                // At 1e-3 the same rounding moves the axis by roughly 6e-5, hence the wider limit
                // for tiny angles.
                ExpectNear(axis, expected, angle < 0.01 ? 1e-3 : 2e-5);
            }
        }
    }
}

TEST(MatrixToRotAxis, ExactHalfTurnsAboutTheCoordinateAxesAndADiagonal)
{
    const float h = static_cast<float>(std::sqrt(0.5));
    const struct {
        Vector v1, v2, v3;
        Vector axis;
    } cases[] = {
        {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {h, h, 0}},
        {{0, 2, 0}, {3, 0, 0}, {0, 0, -4}, {h, h, 0}},  // scaled axes
    };
    // These matrices are symmetric once their axes are normalised, so the skew part is exactly
    // zero and the axis has to come from elsewhere. No sign flip is allowed for here: the diagonal
    // must come out as (h, h, 0), not its negative.
    for (const auto& c : cases) {
        Matrix m;
        m.v1 = c.v1, m.v2 = c.v2, m.v3 = c.v3;
        Vector axis;
        Real angle = 0;
        MatrixToRotAxis(m, &axis, &angle);
        EXPECT_FLOAT_EQ(angle, static_cast<float>(kPi));
        ExpectNear(axis, c.axis, 1e-7);
    }
}

TEST(MatrixToRotAxis, DegenerateMatricesGiveFiniteResults)
{
    Matrix zero;
    zero.v1 = zero.v2 = zero.v3 = Vector();
    Matrix mirror;
    mirror.v1 = Vector(-1, 0, 0);
    Matrix flat;
    flat.v3 = Vector();
    // None of these is a rotation: two have axes of length zero, which cannot be normalised, and
    // the mirror has determinant -1. No particular answer is demanded, only a finite angle from 0
    // to pi and a unit axis.
    for (const Matrix& m : {zero, mirror, flat}) {
        Vector axis;
        Real angle = -1;
        MatrixToRotAxis(m, &axis, &angle);
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, static_cast<float>(kPi));
        EXPECT_NEAR(Len(axis), 1.0, 1e-6);
    }
}

}  // namespace
