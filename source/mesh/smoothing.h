// Shading normals that follow a polygon object's own smoothing: one normal
// per triangle corner, taken from the object's normal tag, grouped by its
// phong tag's angle, or smoothed over every polygon at a point.
#pragma once

#include "c4d.h"

// The corners of the triangle i of a working copy are 3i (a), 3i + 1 (b)
// and 3i + 2 (c); corner d is never used.
constexpr LONG kCornersPerTriangle = 3;

struct Smoothing {
    enum class Kind {
        everywhere,  // every polygon at a point shares its normal
        phongAngle,  // shared across an edge that bends by at most `angle`
        normalTag,   // the normals of `normals`, one record per polygon
    };
    Kind kind = Kind::everywhere;
    Real angle = 0;  // radians
    const NormalTag* normals = nullptr;
};

// The smoothing a triangulated object asks for: its first normal tag that
// holds one record per polygon; otherwise its first phong tag, by its angle
// when the tag's angle limit is on; otherwise smoothing everywhere.
Smoothing SmoothingOf(const PolygonObject* object);

// Adds each triangle's face normal to the sums of its corners' points, in
// polygon order: at each corner the cross product of the two edges that
// meet there, whose length is twice the triangle's area, so that larger
// triangles weigh more. Triangles with a corner beyond `pointCount` add
// nothing.
void AddFaceNormals(const Vector* points, LONG pointCount, const CPolygon* triangles, LONG triangleCount,
                    Vector* sums);

// One normal per triangle corner as `smoothing` says, each of unit length,
// or (0, 0, 0) where no triangle of area gives one (a degenerate triangle,
// corners beyond the points). Where the smoothing groups all triangles at
// a point, the point's corners get the same normal, bit for bit, as
// AddFaceNormals's sum scaled to unit length. An array of
// kCornersPerTriangle entries per triangle that the caller releases with
// delete[]; null without memory, or when the corners outnumber the host's
// counts.
Vector* CornerNormals(const PolygonObject* object, const Smoothing& smoothing);
