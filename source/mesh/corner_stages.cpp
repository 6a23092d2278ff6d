// The stages of mesh preparation that work per triangle corner: shading
// normals by the object's smoothing, texture coordinates straight from
// the UVW tag, the normals of a split mesh's points from their corners, and
// the vertex table that the writer writes when vertices are shared or
// points are split where their normals differ.
#include "corner_stages.h"

#include <algorithm>
#include <limits>

#include "command/messages.h"
#include "lists/host_list.h"
#include "smoothing.h"
#include "triangle_corners.h"
#include "vertex_sharing.h"

bool CornerShadingNormals(PolygonObject* object, PreparedMesh& mesh, bool hardEdges)
{
    mesh.streams.Remove(VertexAttribute::normal);
    Vector* normals = CornerNormals(object, hardEdges ? SmoothingOf(object) : Smoothing());
    // There are normals only for corners that the host's counts can number.
    const LONG corners = normals != nullptr ? kCornersPerTriangle * object->GetPolygonCount() : 0;
    if (normals != nullptr &&
        mesh.streams.Put(VertexAttribute::normal, 0, StreamRate::perCorner, normals, corners, corners))
        return true;
    MessageDialog(ObjectOutOfMemoryText(object->GetName()));
    return false;
}

Vector* CornerTexcoords(PolygonObject* object, LONG set)
{
    BaseTag* tag = object->GetTag(Tuvw, set);
    if (tag == nullptr) {
        MessageDialog(NoUVWTagText(object->GetName()));
        return nullptr;
    }
    const LONG polygonCount = object->GetPolygonCount();
    Vector* uv = nullptr;
    if (polygonCount <= std::numeric_limits<LONG>::max() / kCornersPerTriangle)
        uv = new (std::nothrow) Vector[std::max<LONG>(kCornersPerTriangle * polygonCount, 1)];
    if (uv == nullptr) {
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return nullptr;
    }
    auto* uvwTag = static_cast<UVWTag*>(tag);
    const LONG recordCount = std::min(polygonCount, uvwTag->GetDataCount());
    for (LONG i = 0; i < recordCount; ++i) {
        const UVWStruct record = uvwTag->Get(i);
        uv[kCornersPerTriangle * i] = record.a;
        uv[kCornersPerTriangle * i + 1] = record.b;
        uv[kCornersPerTriangle * i + 2] = record.c;
    }
    return uv;
}

// After the split every corner has a point of its own, so a point's
// value is its corner's; the copies no longer share their sources' values,
// so the writer must not reuse the sources' text for them where a vertex
// buffer holds such values.
bool PointsFromSplitCorners(PolygonObject* object, PreparedMesh& mesh)
{
    bool buffered = false;
    const LONG pointCount = object->GetPointCount();
    const CPolygon* triangles = object->GetPolygonR();
    const LONG triangleCount = object->GetPolygonCount();
    for (LONG s = 0; s < mesh.streams.Count(); ++s) {
        const AttributeStream& corners = mesh.streams[s];
        if (corners.rate != StreamRate::perCorner)
            continue;
        const VertexAttribute attribute = corners.attribute;
        const LONG set = corners.set;
        buffered = buffered || !corners.Entry().writtenApart;
        Vector* values = new (std::nothrow) Vector[std::max<LONG>(pointCount, 1)];
        Real* fourth = corners.fourth != nullptr ? GeAllocType<Real>(std::max<LONG>(pointCount, 1)) : nullptr;
        if (values == nullptr || (corners.fourth != nullptr && fourth == nullptr)) {
            delete[] values;
            GeFree(fourth);
            MessageDialog(ObjectOutOfMemoryText(object->GetName()));
            return false;
        }
        for (LONG i = 0; i < triangleCount; ++i)
            for (LONG corner = 0; corner < kCornersPerTriangle; ++corner) {
                const LONG point = CornerPoint(triangles[i], corner);
                if (!IsPointIndex(point, pointCount))
                    continue;
                values[point] = corners.values[kCornersPerTriangle * i + corner];
                if (fourth != nullptr)
                    fourth[point] = corners.fourth[kCornersPerTriangle * i + corner];
            }
        // In place of the stream per corner, which stays at its place in the list.
        mesh.streams.Put(attribute, set, StreamRate::perPoint, values, pointCount, pointCount, fourth);
    }
    if (buffered) {
        GeFree(mesh.splitSources);
        mesh.splitSources = nullptr;
        mesh.splitCount = 0;
    }
    return true;
}

bool MakeVertexTable(PolygonObject* object, PreparedMesh& mesh, bool share)
{
    CornerAttributes corners;
    corners.points = object->GetPointR();
    corners.pointCount = object->GetPointCount();
    corners.triangles = object->GetPolygonR();
    corners.triangleCount = object->GetPolygonCount();
    HostList<CornerStream> perCorner, perPoint;
    bool listed = true;
    for (LONG s = 0; s < mesh.streams.Count() && listed; ++s)
        listed = (mesh.streams[s].rate == StreamRate::perCorner ? perCorner : perPoint)
                     .Append(CornerStreamOf(mesh.streams[s]));
    corners.streams = perCorner.Data();
    corners.streamCount = perCorner.Count();
    corners.pointStreams = perPoint.Data();
    corners.pointStreamCount = perPoint.Count();
    corners.weightMaps = mesh.weightMaps;
    corners.weightMapCount = mesh.weightMapCount;

    delete mesh.vertexTable;
    mesh.vertexTable = listed ? new (std::nothrow) VertexTable : nullptr;
    const bool made = mesh.vertexTable != nullptr && (share ? ShareVertices(corners, mesh.vertexTable)
                                                            : SplitPointsByCorners(corners, mesh.vertexTable));
    if (made)
        return true;
    delete mesh.vertexTable;
    mesh.vertexTable = nullptr;
    MessageDialog(ObjectOutOfMemoryText(object->GetName()));
    return false;
}
