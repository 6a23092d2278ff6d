// Preparation of a polygon object's working copy for the mesh writer, and
// the one entry that runs its stages in order (PrepareMesh): the copy,
// triangulation, area-weighted per-point normals, one point per polygon
// corner, per-point texture coordinates, the material name, the placement
// in the exported object's space, the bones' weights and, for shared
// vertices or hard edges, the vertex table (vertex_preparation.cpp).
#include <algorithm>
#include <cstdint>
#include <limits>

#include "exporter.h"
#include "material_name.h"
#include "messages.h"
#include "smoothing.h"
#include "submesh_placement.h"
#include "triangle_corners.h"

namespace {

// An upper bound of the point count after every corner has a point of its
// own: the points there are now plus one per corner; -1 when it does not
// fit the host's counts.
LONG PointBoundAfterSplit(LONG pointCount, LONG polygonCount)
{
    const std::int64_t bound = static_cast<std::int64_t>(pointCount) +
                               static_cast<std::int64_t>(CORNERS_PER_TRIANGLE) * polygonCount;
    if (bound > std::numeric_limits<LONG>::max())
        return -1;
    return static_cast<LONG>(bound);
}

// Copies value `from` of every vertex map tag of the object to value `to`.
void CopyVertexMapValues(BaseObject* object, LONG from, LONG to)
{
    for (BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() != Tvertexmap)
            continue;
        auto* map = static_cast<VariableTag*>(tag);
        if (!IsPointIndex(from, map->GetDataCount()) || !IsPointIndex(to, map->GetDataCount()))
            continue;
        Real* values = static_cast<Real*>(map->GetDataAddressW());
        values[to] = values[from];
    }
}

// The normal array as the split extends it; `entries` null when the
// normals are not carried along.
struct NormalArray {
    Vector* entries;
    LONG* count;
};

// Appends a copy of the point the corner holds (position, normal, every
// vertex map value) and gives the corner the copy; corner d follows c.
// False when the host could not grow the points and vertex maps.
bool GiveCornerNewPoint(PolygonObject* object, CPolygon& polygon, LONG* corner, NormalArray normals)
{
    const LONG p = *corner;
    const LONG n = object->GetPointCount();
    VariableChanged change;
    change.old_cnt = n;
    change.new_cnt = n + 1;
    const Bool resized = object->Message(MSG_POINTS_CHANGED, &change);
    if (!resized || object->GetPointCount() != n + 1)
        return false;
    Vector* points = object->GetPointW();
    points[n] = points[p];
    if (normals.entries != nullptr) {
        normals.entries[n] = normals.entries[p];
        *normals.count = n + 1;
    }
    CopyVertexMapValues(object, p, n);
    *corner = n;
    polygon.d = polygon.c;
    return true;
}

}  // namespace

// Each stage's failure has been said by the stage; it leaves the file
// incomplete and the remaining stages still run, so that every problem of
// the object is named in one export. Only a failed triangulation ends the
// preparation: the polygons it left could not be written as triangles.
PreparedMesh Umbrix::PrepareMesh(const SubmeshSource& source, const Skeleton* bones, BaseDocument* doc)
{
    PreparedMesh mesh;
    auto* copy = static_cast<BaseObject*>(source.object->GetClone(0, nullptr));
    if (copy == nullptr) {
        mesh.lackedMemory = true;
        return mesh;
    }
    if (copy->GetType() != Opolygon) {
        BaseObject::Free(copy);
        return mesh;
    }
    mesh.copy = static_cast<PolygonObject*>(copy);

    if (TriangulateObject(doc, mesh.copy) == 0) {
        MessageDialog(CannotTriangulateText(mesh.copy->GetName()));
        PolygonObject::Free(mesh.copy);
        mesh.copy = nullptr;
        mesh.complete = false;
        return mesh;
    }
    if (runParameters.shareVertices)
        PrepareCorners(mesh);
    else
        PreparePoints(mesh);
    if (runParameters.includeMaterialName)
        mesh.material = GetMaterialName(mesh.copy);
    if (source.placed)
        PlaceSubmesh(mesh.copy, mesh, source.placement);
    if (bones != nullptr)
        GatherBoneAssignments(mesh, *bones, source);
    // Shared vertices, or corners that hard edges separate on points that
    // no split has given to one corner each.
    if ((runParameters.shareVertices || mesh.cornerNormals != nullptr) && !MakeVertexTable(mesh.copy, mesh))
        mesh.complete = false;
    return mesh;
}

bool Umbrix::KeepsHardEdges() const
{
    return runParameters.exportNormals != 0 && runParameters.keepHardEdges != 0;
}

// One vertex per point: per-point normals, each corner a point of its own
// for texture coordinates. With hard edges the normals are made per corner
// first; after the split each point takes its corner's, and without it the
// vertex table splits the points.
void Umbrix::PreparePoints(PreparedMesh& mesh)
{
    const bool hardEdges = KeepsHardEdges();
    if (hardEdges && !CalculateCornerNormals(mesh.copy, mesh, true))
        mesh.complete = false;
    if (runParameters.exportNormals && !hardEdges && !CalculateNormals(mesh.copy, mesh))
        mesh.complete = false;
    if (runParameters.exportUV) {
        if (!PrepareObjectForUVExport(mesh.copy, mesh))
            mesh.complete = false;
        mesh.uv = GetUVData(mesh.copy);
        // Without a UVW tag there are no coordinates to lose; with one,
        // a missing array means they could not be gathered.
        if (mesh.uv == nullptr && mesh.copy->GetTag(Tuvw, 0) != nullptr)
            mesh.complete = false;
        if (mesh.cornerNormals != nullptr && !NormalsFromSplitCorners(mesh.copy, mesh))
            mesh.complete = false;
    }
}

// Normals and texture coordinates per triangle corner, for the vertex
// table to share; the points stay as they are.
void Umbrix::PrepareCorners(PreparedMesh& mesh)
{
    if (runParameters.exportNormals && !CalculateCornerNormals(mesh.copy, mesh, KeepsHardEdges()))
        mesh.complete = false;
    if (runParameters.exportUV) {
        mesh.cornerUV = GetCornerUVData(mesh.copy);
        if (mesh.cornerUV == nullptr && mesh.copy->GetTag(Tuvw, 0) != nullptr)
            mesh.complete = false;
    }
}

LONG Umbrix::TriangulateObject(BaseDocument* doc, BaseObject* object)
{
    ModelingCommandData command;
    command.doc = doc;
    command.op = object;
    command.mode = MODIFY_ALL;
    return SendModelingCommand(MCOMMAND_TRIANGULATE, command);
}

bool Umbrix::CalculateNormals(PolygonObject* object, PreparedMesh& mesh)
{
    delete[] mesh.normals;
    mesh.normals = nullptr;
    mesh.normalCount = 0;

    const LONG pointCount = object->GetPointCount();
    const LONG polygonCount = object->GetPolygonCount();
    // Room for the points PrepareObjectForUVExport may add, so that the
    // array covers every point index the working copy will have.
    const LONG capacity = PointBoundAfterSplit(pointCount, polygonCount);
    Vector* normals = nullptr;
    if (capacity >= 0)
        normals = new (std::nothrow) Vector[std::max<LONG>(capacity, 1)];
    if (normals == nullptr) {
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return false;
    }

    AddFaceNormals(object->GetPointR(), pointCount, object->GetPolygonR(), polygonCount, normals);
    for (LONG i = 0; i < pointCount; ++i)
        normals[i] = normals[i] / Len(normals[i]);
    mesh.normals = normals;
    mesh.normalCount = pointCount;
    return true;
}

bool Umbrix::PrepareObjectForUVExport(PolygonObject* object, PreparedMesh& mesh)
{
    const LONG startPointCount = object->GetPointCount();
    const LONG polygonCount = object->GetPolygonCount();
    // The normals cover the new points only when they were made for this
    // object's points (CalculateNormals sized them for the split).
    NormalArray normalArray{nullptr, &mesh.normalCount};
    if (mesh.normals != nullptr && mesh.normalCount == startPointCount)
        normalArray.entries = mesh.normals;

    LONG* pointUsed = GeAllocType<LONG>(std::max<LONG>(startPointCount, 1));
    if (pointUsed == nullptr) {
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return false;
    }

    // At most one new point per corner. Without memory for the notes the
    // split goes on; only the writer's reuse of text is lost.
    GeFree(mesh.splitSources);
    mesh.splitFirst = startPointCount;
    mesh.splitCount = 0;
    mesh.splitSources =
        GeAllocType<LONG>(std::max<std::size_t>(CORNERS_PER_TRIANGLE * static_cast<std::size_t>(polygonCount), 1));

    bool split = true;
    CPolygon* polygons = object->GetPolygonW();
    for (LONG i = 0; i < polygonCount && split; ++i) {
        CPolygon& polygon = polygons[i];
        for (LONG* corner : {&polygon.a, &polygon.b, &polygon.c}) {
            const LONG p = *corner;
            if (!IsPointIndex(p, startPointCount))
                continue;
            if (pointUsed[p] == 0) {
                pointUsed[p] = 1;
                continue;
            }
            split = GiveCornerNewPoint(object, polygon, corner, normalArray);
            if (!split)
                break;
            if (mesh.splitSources != nullptr)
                mesh.splitSources[mesh.splitCount++] = p;
        }
    }
    object->Message(MSG_UPDATE);
    GeFree(pointUsed);

    if (!split)
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
    return split;
}

Vector* Umbrix::GetUVData(PolygonObject* object)
{
    BaseTag* tag = object->GetTag(Tuvw, 0);
    if (tag == nullptr) {
        MessageDialog(NoUVWTagText(object->GetName()));
        return nullptr;
    }

    const LONG pointCount = object->GetPointCount();
    Vector* uv = new (std::nothrow) Vector[std::max<LONG>(pointCount, 1)];
    if (uv == nullptr) {
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return nullptr;
    }

    auto* uvwTag = static_cast<UVWTag*>(tag);
    const LONG recordCount = std::min(object->GetPolygonCount(), uvwTag->GetDataCount());
    const CPolygon* polygons = object->GetPolygonR();
    for (LONG i = 0; i < recordCount; ++i) {
        if (!HasValidCorners(polygons[i], pointCount))
            continue;
        const UVWStruct record = uvwTag->Get(i);
        uv[polygons[i].a] = record.a;
        uv[polygons[i].b] = record.b;
        uv[polygons[i].c] = record.c;
    }
    return uv;
}

String Umbrix::GetMaterialName(BaseObject* object)
{
    String name;
    if (!FindMaterialName(object, &name))
        MessageDialog(NoTextureTagText(object->GetName()));
    return name;
}
