// Shared vertices: triangle corners that agree in everything a vertex
// carries (position, the values of every stream, bone weights) become one
// vertex, found through a hash table in time linear in the corners.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"
#include "vertex_streams.h"
#include "vertex_table.h"

// The values of one stream per corner, as sharing reads them: the first
// three components in `values`, a fourth in `fourth` (null without).
struct CornerStream {
    const Vector* values = nullptr;
    const Real* fourth = nullptr;
    LONG components = 0;
};

// What the corners of a triangulated mesh carry. Corner c of triangle i is
// 3i + c (a, b, c), as in smoothing.h; the streams give their values per
// corner, positions and weights are given per point. Absent parts are
// empty (no streams, no weight maps). A corner that names no point reads as
// the position (0, 0, 0) without weights.
struct CornerAttributes {
    const Vector* points = nullptr;
    LONG pointCount = 0;
    const CPolygon* triangles = nullptr;
    LONG triangleCount = 0;
    // Compared bit for bit over each stream's components, in order.
    CornerStream streams[VertexStreams::kMaxStreams];
    LONG streamCount = 0;
    // Each map weights the points below its count.
    const BoneWeightMap* weightMaps = nullptr;
    LONG weightMapCount = 0;

    // Adds a stream per corner; one beyond the room is left out.
    void Add(const AttributeStream& stream)
    {
        if (streamCount < VertexStreams::kMaxStreams)
            streams[streamCount++] = CornerStream{stream.values, stream.fourth, stream.Components()};
    }
};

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
