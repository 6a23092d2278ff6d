// A bone's local matrix in the parts OGRE keeps of a bone: position,
// rotation as angle and axis, and scale, for the bind pose and for a
// keyframe relative to it.
#pragma once

#include "c4d.h"

struct AxisAngle {
    Vector axis;
    Real angle = 0;
};

// The rotation of the bind pose: the host's MatrixToRotAxis of the matrix
// (a mirroring matrix is first turned into a rotation by flipping its X
// axis, which its scale then carries as a negative x).
AxisAngle BindRotation(const Matrix& bind);

// The keyframe's turn from the bind pose to `current`: OGRE turns a bone by
// its bind orientation first and then by the keyframe's.
AxisAngle KeyframeRotation(const Matrix& bind, const Matrix& current);

// The lengths of the matrix's axes, x negative for a mirroring matrix; a
// length within the noise of float arithmetic of 1 is 1.
Vector ScaleOf(const Matrix& m);

// The scale is other than 1.
bool HasScale(const Matrix& m);

// The keyframe's scale: OGRE multiplies the bind scale by it. A factor
// within the noise of 1 is 1.
Vector KeyframeScale(const Matrix& bind, const Matrix& current);
