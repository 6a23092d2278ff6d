// The vertices of one prepared submesh as its file numbers them: the
// working copy's points, a vertex each, or, with a vertex table, the
// table's vertices, each with the point that gives its position and
// weights and the corner that gives its values per corner. The writer and
// the weight audit read the submesh through it.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"
#include "smoothing.h"
#include "triangle_corners.h"
#include "vertex_table.h"

class SubmeshVertices {
public:
    explicit SubmeshVertices(const PreparedMesh& mesh)
        : table_(mesh.vertexTable), pointCount_(mesh.copy->GetPointCount()), triangles_(mesh.copy->GetPolygonR())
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

private:
    LONG CornerPoint(LONG triangle, LONG corner) const { return ::CornerPoint(triangles_[triangle], corner); }

    const VertexTable* table_;
    LONG pointCount_;
    const CPolygon* triangles_;
};
