// Shared vertices: triangle corners that agree in everything a vertex
// carries (position, the values of every stream, bone weights) become one
// vertex, found through a hash table in time linear in the corners.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"
#include "vertex_streams.h"
#include "vertex_table.h"

// The values of one stream per corner (or per point), as sharing reads
// them: the first three components in `values`, a fourth in `fourth` (null
// without).
struct CornerStream {
    const Vector* values = nullptr;
    const Real* fourth = nullptr;
    LONG components = 0;
    // The values that hold data: a point from this on reads as zeros (a
    // stream per point only).
    LONG count = 0;
};

// What the corners of a triangulated mesh carry. Corner c of triangle i is
// 3i + c (a, b, c), as in smoothing.h; the streams per corner give their
// values per corner, positions, weights and the streams per point are given
// per point. Absent parts are empty (no streams, no weight maps). A corner
// that names no point reads as the position (0, 0, 0) without weights.
struct CornerAttributes {
    const Vector* points = nullptr;
    LONG pointCount = 0;
    const CPolygon* triangles = nullptr;
    LONG triangleCount = 0;
    // Compared bit for bit over each stream's components, in order.
    const CornerStream* streams = nullptr;
    LONG streamCount = 0;
    // Compared at the corners' points, as the weights are: a pose's point
    // offsets, which keep two points apart that lie at one place but move
    // differently.
    const CornerStream* pointStreams = nullptr;
    LONG pointStreamCount = 0;
    // Each map weights the points below its count.
    const BoneWeightMap* weightMaps = nullptr;
    LONG weightMapCount = 0;
};

// The values of a stream as sharing reads them.
inline CornerStream CornerStreamOf(const AttributeStream& stream)
{
    return CornerStream{stream.values, stream.fourth, stream.Components(), stream.count};
}

// Gives every corner a vertex shared by all corners whose attributes are
// equal bit for bit (so that they would be written as the same text);
// vertices are numbered in the order of their first corners, and a point
// that no corner uses has none. False without memory, or when the corners
// outnumber the host's counts.
bool ShareVertices(const CornerAttributes& corners, VertexTable* table);

// Splits the points where the corners at a point have different values in
// some stream (at least one stream is required; weights are not compared):
// vertex p is point p, with the values of the first corner at p, and each
// further combination of values at a point gets a vertex of its own,
// numbered from the point count on in the order of its first corner. A
// point that no corner uses keeps its vertex, with no corner (-1); corners
// that name no point get further vertices. False without a stream or
// memory, or when the vertices outnumber the host's counts.
bool SplitPointsByCorners(const CornerAttributes& corners, VertexTable* table);
