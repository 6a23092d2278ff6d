// Shared vertices: triangle corners that agree in everything a vertex
// carries (position, normal, texture coordinate and bone weights) become
// one vertex, found through a hash table in time linear in the corners.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"
#include "vertex_table.h"

// What the corners of a triangulated mesh carry. Corner c of triangle i is
// 3i + c (a, b, c), as in smoothing.h; normals and texture coordinates are
// given per corner, positions and weights per point. Absent parts are null
// (no normals, no texture coordinates) or empty (no weight maps). A corner
// that names no point reads as the position (0, 0, 0) without weights.
struct CornerAttributes {
    const Vector* points = nullptr;
    LONG pointCount = 0;
    const CPolygon* triangles = nullptr;
    LONG triangleCount = 0;
    const Vector* normals = nullptr;
    // u in x and v in y; w is not written and not compared.
    const Vector* uv = nullptr;
    // Each map weights the points below its count.
    const BoneWeightMap* weightMaps = nullptr;
    LONG weightMapCount = 0;
};

// Gives every corner a vertex shared by all corners whose attributes are
// equal bit for bit (so that they would be written as the same text);
// vertices are numbered in the order of their first corners, and a point
// that no corner uses has none. False without memory, or when the corners
// outnumber the host's counts.
bool ShareVertices(const CornerAttributes& corners, VertexTable* table);

// Splits the points where the corners at a point have different normals
// (`corners.normals` is required; texture coordinates and weights are not
// compared): vertex p is point p, with the normal of the first corner at p,
// and each further normal at a point gets a vertex of its own, numbered
// from the point count on in the order of its first corner. A point that no
// corner uses keeps its vertex, with no corner (-1); corners that name no
// point get further vertices. False without normals or memory, or when the
// vertices outnumber the host's counts.
bool SplitPointsByNormal(const CornerAttributes& corners, VertexTable* table);
