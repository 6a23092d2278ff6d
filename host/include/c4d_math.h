// Vector and Matrix of the host, in 32-bit floats, and MatrixToRotAxis.
#pragma once

#include "c4d_memory.h"
#include "c4d_types.h"

struct Vector {
    C4D_HOST_ALLOCATED
    Real x = 0, y = 0, z = 0;

    Vector() = default;
    Vector(Real xIn, Real yIn, Real zIn) : x(xIn), y(yIn), z(zIn) {}

    friend Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector operator-(const Vector& a) { return {-a.x, -a.y, -a.z}; }
    friend Vector operator*(const Vector& a, Real s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector operator*(Real s, const Vector& a) { return {a.x * s, a.y * s, a.z * s}; }
    // Division by 0 gives the zero vector, as the host defines it.
    friend Vector operator/(const Vector& a, Real s)
    {
        if (s == 0)
            return {};
        return {a.x / s, a.y / s, a.z / s};
    }
    // Dot product.
    friend Real operator*(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross product.
    friend Vector operator%(const Vector& u, const Vector& v)
    {
        return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    }
    Vector& operator+=(const Vector& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    friend bool operator==(const Vector& a, const Vector& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend bool operator!=(const Vector& a, const Vector& b) { return !(a == b); }
};

// Length: the sum of squares in 32-bit, the root in 64-bit, rounded to 32-bit.
Real Len(const Vector& v);

// A placement: offset `off` and the images v1, v2, v3 of the unit axes X, Y, Z.
struct Matrix {
    Vector off;
    Vector v1{1, 0, 0};
    Vector v2{0, 1, 0};
    Vector v3{0, 0, 1};

    friend bool operator==(const Matrix& a, const Matrix& b)
    {
        return a.off == b.off && a.v1 == b.v1 && a.v2 == b.v2 && a.v3 == b.v3;
    }
    friend bool operator!=(const Matrix& a, const Matrix& b) { return !(a == b); }
};

// a * b: first b, then a. Points: a * (b * p).
Matrix operator*(const Matrix& a, const Matrix& b);
// Transforms a point.
Vector operator*(const Matrix& m, const Vector& p);
// General inverse (the zero matrix when singular).
Matrix Invert(const Matrix& m);

// The rotation of `m` as a unit axis and an angle in [0, pi]; no rotation
// gives angle 0 and axis (0, 1, 0). The axes are normalised first; the
// offset is ignored.
void MatrixToRotAxis(const Matrix& m, Vector* axis, Real* angle);
