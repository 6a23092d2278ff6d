// Linear and affine maps of the object's space in double precision, for
// the bones' placements as the host composes them: a host matrix's axes and
// offset, products, inverses, and a map applied to a vector.
#pragma once

#include "c4d.h"
#include "vector3d.h"

// A linear map by its columns: the images of the x, y and z axes.
struct LinearMap {
    common::Vec3d x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// p -> linear p + offset.
struct AffineMap {
    LinearMap linear;
    common::Vec3d offset;
};

common::Vec3d Apply(const LinearMap& m, const common::Vec3d& v);
// First `b`, then `a`.
LinearMap operator*(const LinearMap& a, const LinearMap& b);
LinearMap Transposed(const LinearMap& m);
double Determinant(const LinearMap& m);
// The inverse; the zero map when `m` is singular.
LinearMap Inverse(const LinearMap& m);
// m * diag(factors): each column times its factor.
LinearMap ColumnsScaled(const LinearMap& m, const common::Vec3d& factors);
// The largest absolute entry of a - b, and of m.
double LargestDifference(const LinearMap& a, const LinearMap& b);
double LargestEntry(const LinearMap& m);

// A host matrix as a map: its axes v1, v2, v3 and offset.
AffineMap MapOf(const Matrix& m);
common::Vec3d Apply(const AffineMap& m, const common::Vec3d& p);
AffineMap operator*(const AffineMap& a, const AffineMap& b);
// The inverse; its linear part is the zero map when `m` is singular.
AffineMap Inverse(const AffineMap& m);
