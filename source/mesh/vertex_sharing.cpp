// Sharing vertices between triangle corners: each corner's key is hashed,
// and a table of first corners finds the vertex of an equal key if there
// is one. Sharing keys on the position, every stream and the weights; the
// split of points keys on the point and every stream.
#include "vertex_sharing.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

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

// Whether two points' values of a stream per point agree; a point beyond
// the values (or none, -1) reads as zeros.
bool SamePointValue(const CornerStream& stream, LONG p, LONG q)
{
    static const Vector kNone;
    const Vector& a = p >= 0 && p < stream.count ? stream.values[p] : kNone;
    const Vector& b = q >= 0 && q < stream.count ? stream.values[q] : kNone;
    switch (stream.components) {
    case 1: return SameBits(a.x, b.x);
    case 2: return SameBits(a.x, b.x) && SameBits(a.y, b.y);
    default: return SameBits(a, b);
    }
}

// Any list of streams, stream by stream.
class AnyStreams {
public:
    explicit AnyStreams(const CornerAttributes& mesh) : mesh_(mesh) {}

    void Add(KeyHash& hash, LONG corner) const
    {
        for (LONG s = 0; s < mesh_.streamCount; ++s)
            AddValue(hash, mesh_.streams[s], corner);
    }
    bool Same(LONG first, LONG second) const
    {
        for (LONG s = 0; s < mesh_.streamCount; ++s)
            if (!SameValue(mesh_.streams[s], first, second))
                return false;
        return true;
    }

private:
    const CornerAttributes& mesh_;
};

// A list of streams of the given components each, without a fourth: the
// usual lists (normals and texture coordinates, or one of them) are
// compared without a loop over the streams or a test of their components.
template <LONG... kComponents>
class FixedStreams {
public:
    static bool Fits(const CornerAttributes& mesh)
    {
        if (mesh.streamCount != static_cast<LONG>(sizeof...(kComponents)))
            return false;
        const LONG components[] = {kComponents..., 0};
        for (LONG s = 0; s < mesh.streamCount; ++s)
            if (mesh.streams[s].components != components[s] || mesh.streams[s].fourth != nullptr)
                return false;
        return true;
    }

    explicit FixedStreams(const CornerAttributes& mesh)
    {
        for (LONG s = 0; s < static_cast<LONG>(sizeof...(kComponents)); ++s)
            values_[s] = mesh.streams[s].values;
    }

    void Add(KeyHash& hash, LONG corner) const
    {
        AddEach(hash, corner, std::make_index_sequence<sizeof...(kComponents)>());
    }
    bool Same(LONG first, LONG second) const
    {
        return SameEach(first, second, std::make_index_sequence<sizeof...(kComponents)>());
    }

private:
    template <LONG kCount>
    static void AddComponents(KeyHash& hash, const Vector& value)
    {
        if constexpr (kCount == 3) {
            hash.Add(value);
        } else {
            hash.Add(value.x);
            if constexpr (kCount >= 2)
                hash.Add(value.y);
        }
    }
    template <LONG kCount>
    static bool SameComponents(const Vector& a, const Vector& b)
    {
        if constexpr (kCount == 3)
            return SameBits(a, b);
        else if constexpr (kCount == 2)
            return SameBits(a.x, b.x) && SameBits(a.y, b.y);
        else
            return SameBits(a.x, b.x);
    }
    template <std::size_t... kIndex>
    void AddEach([[maybe_unused]] KeyHash& hash, [[maybe_unused]] LONG corner, std::index_sequence<kIndex...>) const
    {
        (AddComponents<kComponents>(hash, values_[kIndex][corner]), ...);
    }
    template <std::size_t... kIndex>
    bool SameEach([[maybe_unused]] LONG first, [[maybe_unused]] LONG second, std::index_sequence<kIndex...>) const
    {
        return (SameComponents<kComponents>(values_[kIndex][first], values_[kIndex][second]) && ...);
    }

    const Vector* values_[sizeof...(kComponents) + 1] = {};
};

// The position of a corner's point, read through the mesh's arrays.
class CornerPoints {
public:
    explicit CornerPoints(const CornerAttributes& mesh) : mesh_(mesh) {}

    LONG Point(LONG corner) const
    {
        const CPolygon& triangle = mesh_.triangles[corner / kCornersPerTriangle];
        const LONG which = corner % kCornersPerTriangle;
        const LONG point = which == 0 ? triangle.a : which == 1 ? triangle.b : triangle.c;
        return point >= 0 && point < mesh_.pointCount ? point : -1;
    }

    Vector Position(LONG point) const { return point >= 0 ? mesh_.points[point] : Vector(); }

private:
    const CornerAttributes& mesh_;
};

// Everything a corner's vertex carries: its point's position and weights,
// and its values of the streams.
template <typename Streams>
class CornerView {
public:
    explicit CornerView(const CornerAttributes& mesh) : mesh_(mesh), points_(mesh), streams_(mesh) {}

    LONG Point(LONG corner) const { return points_.Point(corner); }
    Vector Position(LONG point) const { return points_.Position(point); }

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
        streams_.Add(hash, corner);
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
        if (!streams_.Same(first, second))
            return false;
        return p == q || (SameWeights(p, q) && SamePointStreams(p, q));
    }

private:
    // Points at one place rarely differ here, so the hash leaves these out.
    bool SamePointStreams(LONG p, LONG q) const
    {
        for (LONG s = 0; s < mesh_.pointStreamCount; ++s)
            if (!SamePointValue(mesh_.pointStreams[s], p, q))
                return false;
        return true;
    }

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
    CornerPoints points_;
    Streams streams_;
};

// The point and the streams' values of a corner, for the split of points.
template <typename Streams>
class PointValuesKey {
public:
    explicit PointValuesKey(const CornerAttributes& mesh) : points_(mesh), streams_(mesh) {}

    std::uint64_t Hash(LONG corner) const
    {
        KeyHash hash;
        hash.Add(static_cast<std::uint32_t>(points_.Point(corner)));
        streams_.Add(hash, corner);
        return hash.Value();
    }
    bool Same(LONG first, LONG second) const
    {
        return points_.Point(first) == points_.Point(second) && streams_.Same(first, second);
    }

private:
    CornerPoints points_;
    Streams streams_;
};

// Calls use(key) with the key of `corners`' streams: a fixed list where
// the streams are a usual one, else any list.
template <template <typename> class Key, typename Use>
void WithKey(const CornerAttributes& corners, Use&& use)
{
    if (FixedStreams<3, 2>::Fits(corners))
        use(Key<FixedStreams<3, 2>>(corners));
    else if (FixedStreams<3>::Fits(corners))
        use(Key<FixedStreams<3>>(corners));
    else if (FixedStreams<2>::Fits(corners))
        use(Key<FixedStreams<2>>(corners));
    else if (FixedStreams<>::Fits(corners))
        use(Key<FixedStreams<>>(corners));
    else
        use(Key<AnyStreams>(corners));
}

// The keys the table has room for at first: one per this many corners. A
// smooth closed mesh has a vertex per six corners or so, one with seams
// or hard edges more; the table grows for more, so that a large mesh's
// table is no larger than its vertices need (its slots are read at random).
constexpr std::int64_t kCornersPerKeyAtFirst = 4;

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
           keys->Reserve(static_cast<std::size_t>(cornerCount / kCornersPerKeyAtFirst));
}

// How many corners ahead the key pass computes hashes and fetches slots.
constexpr LONG kHashesAhead = 16;

// Gives each corner the vertex of the first corner with an equal key; a
// corner whose key is new gets the vertex newVertex(corner) names. False
// when the table could not grow.
template <typename Key, typename NewVertex>
bool AssignVertices(const CornerAttributes& corners, const Key& key, IndexTable& keys, VertexTable* table,
                    NewVertex&& newVertex)
{
    const LONG cornerCount = kCornersPerTriangle * corners.triangleCount;
    // The hashes of the next corners, their slots fetched while the
    // corners before them are entered: a large table's slots are far apart
    // in memory, and waiting for each in turn would dominate the pass.
    std::uint64_t ahead[kHashesAhead];
    for (LONG corner = 0; corner < std::min(kHashesAhead, cornerCount); ++corner) {
        ahead[corner] = key.Hash(corner);
        keys.Prefetch(ahead[corner]);
    }
    for (LONG corner = 0; corner < cornerCount; ++corner) {
        const std::uint64_t hash = ahead[corner % kHashesAhead];
        if (corner + kHashesAhead < cornerCount) {
            ahead[corner % kHashesAhead] = key.Hash(corner + kHashesAhead);
            keys.Prefetch(ahead[corner % kHashesAhead]);
        }
        if (!keys.RoomForOneMore())
            return false;
        const LONG first = keys.FindOrEnter(hash, corner, [&](LONG other) { return key.Same(corner, other); });
        if (first != corner) {
            table->cornerVertices[corner] = table->cornerVertices[first];
            continue;
        }
        const LONG vertex = newVertex(corner);
        table->vertexCorners[vertex] = corner;
        table->cornerVertices[corner] = vertex;
    }
    return true;
}

}  // namespace

bool ShareVertices(const CornerAttributes& corners, VertexTable* table)
{
    IndexTable keys;
    if (!AllocTable(corners, false, table, &keys))
        return false;
    bool assigned = false;
    WithKey<CornerView>(corners, [&](const auto& key) {
        assigned = AssignVertices(corners, key, keys, table, [&](LONG) { return table->vertexCount++; });
    });
    return assigned;
}

bool SplitPointsByCorners(const CornerAttributes& corners, VertexTable* table)
{
    IndexTable keys;
    if (corners.streamCount == 0 || !AllocTable(corners, true, table, &keys))
        return false;
    table->vertexCount = corners.pointCount;
    for (LONG point = 0; point < corners.pointCount; ++point)
        table->vertexCorners[point] = -1;
    const CornerPoints points(corners);
    bool assigned = false;
    WithKey<PointValuesKey>(corners, [&](const auto& key) {
        assigned = AssignVertices(corners, key, keys, table, [&](LONG corner) {
            const LONG point = points.Point(corner);
            return point >= 0 && table->vertexCorners[point] < 0 ? point : table->vertexCount++;
        });
    });
    return assigned;
}
