// The stages of mesh preparation that work per point: area-weighted
// normals, one point per polygon corner, texture coordinates per point.
#include "point_stages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "command/messages.h"
#include "lists/host_list.h"
#include "smoothing.h"
#include "triangle_corners.h"

namespace {

// An upper bound of the point count after every corner has a point of its
// own: the points there are now plus one per corner; -1 when it does not
// fit the host's counts.
LONG PointBoundAfterSplit(LONG pointCount, LONG polygonCount)
{
    const std::int64_t bound = static_cast<std::int64_t>(pointCount) +
                               static_cast<std::int64_t>(kCornersPerTriangle) * polygonCount;
    if (bound > std::numeric_limits<LONG>::max())
        return -1;
    return static_cast<LONG>(bound);
}

// The values of every vertex map tag of the object that holds one for
// each of its points, to copy a point's values to the points it adds.
class CarriedMaps {
public:
    // False without memory for the list.
    bool Gather(BaseObject* object, LONG pointCount)
    {
        for (BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != Tvertexmap)
                continue;
            auto* map = static_cast<VariableTag*>(tag);
            if (map->GetDataCount() >= pointCount && !maps_.Append(static_cast<Real*>(map->GetDataAddressW())))
                return false;
        }
        return true;
    }

    void CopyValue(LONG from, LONG to)
    {
        for (LONG m = 0; m < maps_.Count(); ++m)
            maps_[m][to] = maps_[m][from];
    }

private:
    HostList<Real*> maps_;
};

// The streams per point that the split extends: those made for this
// object's points, with room for every point it may add.
class CarriedStreams {
public:
    // False without memory for the list.
    bool Gather(VertexStreams& streams, LONG pointCount, LONG bound)
    {
        for (LONG s = 0; s < streams.Count(); ++s) {
            AttributeStream& stream = streams[s];
            if (stream.rate != StreamRate::perPoint || stream.count != pointCount || stream.room < bound)
                continue;
            if (!streams_.Append(&stream))
                return false;
            stream.carried = true;
        }
        return true;
    }

    void CopyValue(LONG from, LONG to)
    {
        for (LONG s = 0; s < streams_.Count(); ++s) {
            AttributeStream& stream = *streams_[s];
            stream.values[to] = stream.values[from];
            if (stream.fourth != nullptr)
                stream.fourth[to] = stream.fourth[from];
        }
    }
    // Each stream holds a value for every point the object has now.
    void Cover(LONG pointCount)
    {
        for (LONG s = 0; s < streams_.Count(); ++s)
            streams_[s]->count = pointCount;
    }

private:
    HostList<AttributeStream*> streams_;
};

// The copies the split adds: one for each corner whose point an earlier
// corner already holds. Marks the points held in `pointUsed`.
LONG CountCornersToSplit(const CPolygon* polygons, LONG polygonCount, LONG pointCount, LONG* pointUsed)
{
    LONG added = 0;
    for (LONG i = 0; i < polygonCount; ++i) {
        for (LONG p : {polygons[i].a, polygons[i].b, polygons[i].c}) {
            if (!IsPointIndex(p, pointCount))
                continue;
            if (pointUsed[p] == 0)
                pointUsed[p] = 1;
            else
                ++added;
        }
    }
    return added;
}

// Grows the object's points and vertex maps by `added` points at once, so
// that neither is copied again as it grows; false when the host could not.
bool AddPoints(PolygonObject* object, LONG added)
{
    const LONG n = object->GetPointCount();
    VariableChanged change;
    change.old_cnt = n;
    change.new_cnt = n + added;
    return object->Message(MSG_POINTS_CHANGED, &change) && object->GetPointCount() == n + added;
}

}  // namespace

LONG PointRoomAfterSplit(const PolygonObject* object)
{
    const LONG bound = PointBoundAfterSplit(object->GetPointCount(), object->GetPolygonCount());
    return bound < 0 ? -1 : std::max<LONG>(bound, 1);
}

bool PointNormals(PolygonObject* object, PreparedMesh& mesh)
{
    mesh.streams.Remove(VertexAttribute::normal);

    const LONG pointCount = object->GetPointCount();
    const LONG polygonCount = object->GetPolygonCount();
    // Room for the points GiveEachCornerAPoint may add, so that the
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
    if (mesh.streams.Put(VertexAttribute::normal, 0, StreamRate::perPoint, normals, pointCount,
                         std::max<LONG>(capacity, 1)))
        return true;
    MessageDialog(ObjectOutOfMemoryText(object->GetName()));
    return false;
}

bool GiveEachCornerAPoint(PolygonObject* object, PreparedMesh& mesh)
{
    const LONG startPointCount = object->GetPointCount();
    const LONG polygonCount = object->GetPolygonCount();
    // A stream covers the new points only when it was made for this
    // object's points (PointNormals sizes the normals for the split).
    CarriedStreams carried;
    const bool gathered =
        carried.Gather(mesh.streams, startPointCount, PointBoundAfterSplit(startPointCount, polygonCount));

    LONG* pointUsed = gathered ? GeAllocType<LONG>(std::max<LONG>(startPointCount, 1)) : nullptr;
    if (pointUsed == nullptr) {
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return false;
    }
    CPolygon* polygons = object->GetPolygonW();
    const LONG added = CountCornersToSplit(polygons, polygonCount, startPointCount, pointUsed);
    CarriedMaps maps;
    if (!AddPoints(object, added) || !maps.Gather(object, startPointCount + added)) {
        GeFree(pointUsed);
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return false;
    }
    std::memset(pointUsed, 0, sizeof(LONG) * static_cast<std::size_t>(startPointCount));

    // At most one new point per corner. Without memory for the notes the
    // split goes on; only the writer's reuse of text is lost.
    GeFree(mesh.splitSources);
    mesh.splitFirst = startPointCount;
    mesh.splitCount = 0;
    mesh.splitSources = GeAllocType<LONG>(std::max<LONG>(added, 1));

    Vector* points = object->GetPointW();
    LONG next = startPointCount;
    for (LONG i = 0; i < polygonCount; ++i) {
        CPolygon& polygon = polygons[i];
        for (LONG* corner : {&polygon.a, &polygon.b, &polygon.c}) {
            const LONG p = *corner;
            if (!IsPointIndex(p, startPointCount))
                continue;
            if (pointUsed[p] == 0) {
                pointUsed[p] = 1;
                continue;
            }
            // The corner gets a copy of its point; corner d follows c.
            points[next] = points[p];
            carried.CopyValue(p, next);
            maps.CopyValue(p, next);
            *corner = next++;
            polygon.d = polygon.c;
            if (mesh.splitSources != nullptr)
                mesh.splitSources[mesh.splitCount++] = p;
        }
    }
    carried.Cover(object->GetPointCount());
    object->Message(MSG_UPDATE);
    GeFree(pointUsed);
    return true;
}

Vector* PointTexcoords(PolygonObject* object, LONG set)
{
    BaseTag* tag = object->GetTag(Tuvw, set);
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
