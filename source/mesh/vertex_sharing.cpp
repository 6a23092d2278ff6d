// Sharing vertices between triangle corners: each corner's key is hashed,
// and a table of first corners finds the vertex of an equal key if there
// is one. Sharing keys on the position, every stream and the weights; the
// split of points keys on the point and every stream.
#include "vertex_sharing.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "lists/index_table.h"
#include "smoothing.h"

namespace {

// The hash word of a weight that a map does not give to a point (the
// comparison, not the hash, tells it from a weight of the same bits).
constexpr std::uint32_t kNoWeight = 0xffffffffu;

bool SameBits(const Vector& a, const Vector& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(Real a, Real b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The components of a stream's value at a corner into the hash.
void AddValue(KeyHash& hash, const CornerStream& stream, LONG corner)
{
    const Vector& value = stream.values[corner];
    switch (stream.components) {
    case 1: hash.Add(value.x); break;
    case 2: hash.Add(value.x); hash.Add(value.y); break;
    default: hash.Add(value); break;
    }
    if (stream.fourth != nullptr)
        hash.Add(stream.fourth[corner]);
}

// Whether two corners' values agree in every component of the stream.
bool SameValue(const CornerStream& stream, LONG first, LONG second)
{
    const Vector& a = stream.values[first];
    const Vector& b = stream.values[second];
    bool same = false;
    switch (stream.components) {
    case 1: same = SameBits(a.x, b.x); break;
    case 2: same = SameBits(a.x, b.x) && SameBits(a.y, b.y); break;
    default: same = SameBits(a, b); break;
    }
    return same && (stream.fourth == nullptr || SameBits(stream.fourth[first], stream.fourth[second]));
}

void AddStreams(KeyHash& hash, const CornerAttributes& mesh, LONG corner)
{
    for (LONG s = 0; s < mesh.streamCount; ++s)
        AddValue(hash, mesh.streams[s], corner);
}

bool SameStreams(const CornerAttributes& mesh, LONG first, LONG second)
{
    for (LONG s = 0; s < mesh.streamCount; ++s)
        if (!SameValue(mesh.streams[s], first, second))
            return false;
    return true;
}

// The attributes of one corner, read through the mesh's arrays.
class CornerView {
public:
    explicit CornerView(const CornerAttributes& mesh) : mesh_(mesh) {}

    LONG Point(LONG corner) const
    {
        const CPolygon& triangle = mesh_.triangles[corner / kCornersPerTriangle];
        const LONG which = corner % kCornersPerTriangle;
        const LONG point = which == 0 ? triangle.a : which == 1 ? triangle.b : triangle.c;
        return point >= 0 && point < mesh_.pointCount ? point : -1;
    }

    Vector Position(LONG point) const { return point >= 0 ? mesh_.points[point] : Vector(); }

    // Whether map m gives the point a weight, and which.
    bool Weight(LONG m, LONG point, Real* weight) const
    {
        const BoneWeightMap& map = mesh_.weightMaps[m];
        if (point < 0 || point >= map.count)
            return false;
        *weight = map.weights[point];
        return true;
    }

    std::uint64_t Hash(LONG corner) const
    {
        const LONG point = Point(corner);
        KeyHash hash;
        hash.Add(Position(point));
        AddStreams(hash, mesh_, corner);
        for (LONG m = 0; m < mesh_.weightMapCount; ++m) {
            Real weight = 0;
            if (Weight(m, point, &weight))
                hash.Add(weight);
            else
                hash.Add(kNoWeight);
        }
        return hash.Value();
    }

    bool Same(LONG first, LONG second) const
    {
        const LONG p = Point(first);
        const LONG q = Point(second);
        if (p != q && !SameBits(Position(p), Position(q)))
            return false;
        if (!SameStreams(mesh_, first, second))
            return false;
        return p == q || SameWeights(p, q);
    }

private:
    bool SameWeights(LONG p, LONG q) const
    {
        for (LONG m = 0; m < mesh_.weightMapCount; ++m) {
            Real wp = 0;
            Real wq = 0;
            const bool hasP = Weight(m, p, &wp);
            if (hasP != Weight(m, q, &wq) || (hasP && !SameBits(wp, wq)))
                return false;
        }
        return true;
    }

    const CornerAttributes& mesh_;
};

// The point and the streams' values of a corner, for the split of points.
class PointValuesKey {
public:
    explicit PointValuesKey(const CornerAttributes& mesh) : mesh_(mesh), view_(mesh) {}

    std::uint64_t Hash(LONG corner) const
    {
        KeyHash hash;
        hash.Add(static_cast<std::uint32_t>(view_.Point(corner)));
        AddStreams(hash, mesh_, corner);
        return hash.Value();
    }
    bool Same(LONG first, LONG second) const
    {
        return view_.Point(first) == view_.Point(second) && SameStreams(mesh_, first, second);
    }

private:
    const CornerAttributes& mesh_;
    CornerView view_;
};

// Room for the table's arrays: a vertex per corner, plus the points when
// they keep their numbers; false when that outnumbers the host's counts or
// there is no memory.
bool AllocTable(const CornerAttributes& corners, bool pointsKeepNumbers, VertexTable* table, IndexTable* keys)
{
    GeFree(table->cornerVertices);
    GeFree(table->vertexCorners);
    table->vertexCount = 0;
    const std::int64_t cornerCount = std::int64_t{kCornersPerTriangle} * corners.triangleCount;
    const std::int64_t vertexRoom = cornerCount + (pointsKeepNumbers ? corners.pointCount : 0);
    if (vertexRoom > std::numeric_limits<LONG>::max())
        return false;
    table->cornerVertices = GeAllocType<LONG>(static_cast<std::size_t>(std::max<std::int64_t>(cornerCount, 1)));
    table->vertexCorners = GeAllocType<LONG>(static_cast<std::size_t>(std::max<std::int64_t>(vertexRoom, 1)));
    return table->cornerVertices != nullptr && table->vertexCorners != nullptr &&
           keys->Reserve(static_cast<std::size_t>(cornerCount));
}

// Gives each corner the vertex of the first corner with an equal key; a
// corner whose key is new gets the vertex newVertex(corner) names.
template <typename Key, typename NewVertex>
void AssignVertices(const CornerAttributes& corners, const Key& key, IndexTable& keys, VertexTable* table,
                    NewVertex&& newVertex)
{
    const LONG cornerCount = kCornersPerTriangle * corners.triangleCount;
    for (LONG corner = 0; corner < cornerCount; ++corner) {
        const LONG first =
            keys.FindOrEnter(key.Hash(corner), corner, [&](LONG other) { return key.Same(corner, other); });
        if (first != corner) {
            table->cornerVertices[corner] = table->cornerVertices[first];
            continue;
        }
        const LONG vertex = newVertex(corner);
        table->vertexCorners[vertex] = corner;
        table->cornerVertices[corner] = vertex;
    }
}

}  // namespace

bool ShareVertices(const CornerAttributes& corners, VertexTable* table)
{
    IndexTable keys;
    if (!AllocTable(corners, false, table, &keys))
        return false;
    AssignVertices(corners, CornerView(corners), keys, table, [&](LONG) { return table->vertexCount++; });
    return true;
}

bool SplitPointsByCorners(const CornerAttributes& corners, VertexTable* table)
{
    IndexTable keys;
    if (corners.streamCount == 0 || !AllocTable(corners, true, table, &keys))
        return false;
    table->vertexCount = corners.pointCount;
    for (LONG point = 0; point < corners.pointCount; ++point)
        table->vertexCorners[point] = -1;
    const CornerView view(corners);
    AssignVertices(corners, PointValuesKey(corners), keys, table, [&](LONG corner) {
        const LONG point = view.Point(corner);
        return point >= 0 && table->vertexCorners[point] < 0 ? point : table->vertexCount++;
    });
    return true;
}
