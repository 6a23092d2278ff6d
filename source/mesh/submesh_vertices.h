// The vertices of one prepared submesh as its file numbers them: the
// working copy's points, a vertex each, or, with a vertex table, the
// table's vertices, each with the point that gives its position and
// weights and the corner that gives its normal and texture coordinate.
// The writer and the weight audit read the submesh through it.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"
#include "smoothing.h"
#include "triangle_corners.h"
#include "vertex_sharing.h"

class SubmeshVertices {
public:
    explicit SubmeshVertices(const PreparedMesh& mesh)
        : mesh_(mesh),
          table_(mesh.vertexTable),
          pointCount_(mesh.copy->GetPointCount()),
          triangles_(mesh.copy->GetPolygonR())
    {
    }

    LONG Count() const { return table_ != nullptr ? table_->vertexCount : pointCount_; }

    // The vertex of corner `corner` (0, 1, 2: a, b, c) of triangle `triangle`.
    LONG OfCorner(LONG triangle, LONG corner) const
    {
        if (table_ != nullptr)
            return table_->cornerVertices[kCornersPerTriangle * triangle + corner];
        return CornerPoint(triangle, corner);
    }

    // The point whose position and weights the vertex has; -1 for none (a
    // corner that names no point).
    LONG Point(LONG vertex) const
    {
        if (table_ == nullptr)
            return vertex;
        const LONG corner = table_->vertexCorners[vertex];
        if (corner < 0)
            return vertex;  // a point that no corner uses keeps its number
        const LONG point = CornerPoint(corner / kCornersPerTriangle, corner % kCornersPerTriangle);
        return IsPointIndex(point, pointCount_) ? point : -1;
    }

    // The vertex's normal and texture coordinate; null where it has none.
    const Vector* Normal(LONG vertex) const
    {
        if (table_ == nullptr)
            return mesh_.normals != nullptr && vertex < mesh_.normalCount ? &mesh_.normals[vertex] : nullptr;
        return OfFirstCorner(mesh_.cornerNormals, vertex);
    }
    const Vector* Texcoord(LONG vertex) const
    {
        if (table_ == nullptr)
            return mesh_.uv != nullptr ? &mesh_.uv[vertex] : nullptr;
        return OfFirstCorner(mesh_.cornerUV, vertex);
    }

private:
    LONG CornerPoint(LONG triangle, LONG corner) const { return ::CornerPoint(triangles_[triangle], corner); }
    const Vector* OfFirstCorner(const Vector* perCorner, LONG vertex) const
    {
        const LONG corner = table_->vertexCorners[vertex];
        return perCorner != nullptr && corner >= 0 ? &perCorner[corner] : nullptr;
    }

    const PreparedMesh& mesh_;
    const VertexTable* table_;
    LONG pointCount_;
    const CPolygon* triangles_;
};
