// The stages of mesh preparation that work per point: area-weighted
// normals, one point per polygon corner, texture coordinates per point.
#include "point_stages.h"

#include <algorithm>
#include <cstdint>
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

// Appends a copy of the point the corner holds (position, the values of
// the carried streams, every vertex map value) and gives the corner the
// copy; corner d follows c. False when the host could not grow the points
// and vertex maps.
bool GiveCornerNewPoint(PolygonObject* object, CPolygon& polygon, LONG* corner, CarriedStreams& carried)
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
    carried.CopyValue(p, n);
    CopyVertexMapValues(object, p, n);
    *corner = n;
    polygon.d = polygon.c;
    return true;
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

    // At most one new point per corner. Without memory for the notes the
    // split goes on; only the writer's reuse of text is lost.
    GeFree(mesh.splitSources);
    mesh.splitFirst = startPointCount;
    mesh.splitCount = 0;
    mesh.splitSources =
        GeAllocType<LONG>(std::max<std::size_t>(kCornersPerTriangle * static_cast<std::size_t>(polygonCount), 1));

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
            split = GiveCornerNewPoint(object, polygon, corner, carried);
            if (!split)
                break;
            if (mesh.splitSources != nullptr)
                mesh.splitSources[mesh.splitCount++] = p;
        }
    }
    carried.Cover(object->GetPointCount());
    object->Message(MSG_UPDATE);
    GeFree(pointUsed);

    if (!split)
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
    return split;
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
