// Per-corner shading normals by the object's smoothing: copied from a
// normal tag, smoothed over every polygon at a point, or grouped by a phong
// angle, where the corners at a point that are joined across smooth edges
// share the sum of their face normals.
#include "smoothing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "lists/index_table.h"
#include "triangle_corners.h"

namespace {

LONG NextCorner(LONG corner)
{
    return (corner + 1) % kCornersPerTriangle;
}

// The face normal of the triangle at one corner, formed from the two edges
// that meet there.
Vector CornerFaceNormal(const Vector* points, const CPolygon& triangle, LONG corner)
{
    const Vector& at = points[CornerPoint(triangle, corner)];
    const Vector& next = points[CornerPoint(triangle, NextCorner(corner))];
    const Vector& previous = points[CornerPoint(triangle, NextCorner(NextCorner(corner)))];
    return (next - at) % (previous - at);
}

Vector UnitLength(const Vector& v)
{
    return v / Len(v);
}

Vector* AllocCornerArray(LONG triangleCount)
{
    if (triangleCount > std::numeric_limits<LONG>::max() / kCornersPerTriangle)
        return nullptr;
    return new (std::nothrow) Vector[std::max<LONG>(kCornersPerTriangle * triangleCount, 1)];
}

Vector* NormalsFromTag(const NormalTag& tag, LONG triangleCount)
{
    Vector* normals = AllocCornerArray(triangleCount);
    if (normals == nullptr)
        return nullptr;
    for (LONG i = 0; i < triangleCount; ++i) {
        const NormalStruct record = tag.Get(i);
        normals[kCornersPerTriangle * i] = UnitLength(record.a);
        normals[kCornersPerTriangle * i + 1] = UnitLength(record.b);
        normals[kCornersPerTriangle * i + 2] = UnitLength(record.c);
    }
    return normals;
}

Vector* NormalsSmoothedEverywhere(const Vector* points, LONG pointCount, const CPolygon* triangles,
                                  LONG triangleCount)
{
    Vector* sums = new (std::nothrow) Vector[std::max<LONG>(pointCount, 1)];
    Vector* normals = AllocCornerArray(triangleCount);
    if (sums == nullptr || normals == nullptr) {
        delete[] sums;
        delete[] normals;
        return nullptr;
    }
    AddFaceNormals(points, pointCount, triangles, triangleCount, sums);
    for (LONG i = 0; i < pointCount; ++i)
        sums[i] = UnitLength(sums[i]);
    for (LONG i = 0; i < triangleCount; ++i) {
        if (!HasValidCorners(triangles[i], pointCount))
            continue;
        for (LONG corner = 0; corner < kCornersPerTriangle; ++corner)
            normals[kCornersPerTriangle * i + corner] = sums[CornerPoint(triangles[i], corner)];
    }
    delete[] sums;
    return normals;
}

// Sets of corners, each named by its smallest corner.
class CornerSets {
public:
    explicit CornerSets(LONG* parents, LONG count) : parents_(parents)
    {
        for (LONG i = 0; i < count; ++i)
            parents_[i] = i;
    }
    LONG Find(LONG corner)
    {
        while (parents_[corner] != corner) {
            parents_[corner] = parents_[parents_[corner]];
            corner = parents_[corner];
        }
        return corner;
    }
    void Join(LONG first, LONG second)
    {
        first = Find(first);
        second = Find(second);
        if (first < second)
            parents_[second] = first;
        else if (second < first)
            parents_[first] = second;
    }

private:
    LONG* parents_;
};

// An edge seen from one triangle: from its corner `corner` to the next.
// Half-edges are numbered as the corner they start at.
struct HalfEdge {
    LONG triangle;
    LONG corner;
    explicit HalfEdge(LONG number) : triangle(number / kCornersPerTriangle), corner(number % kCornersPerTriangle) {}
    LONG Number() const { return kCornersPerTriangle * triangle + corner; }
    LONG NextNumber() const { return kCornersPerTriangle * triangle + NextCorner(corner); }
};

// The phong grouping of one triangulated mesh.
class PhongGrouping {
public:
    PhongGrouping(const Vector* points, LONG pointCount, const CPolygon* triangles, LONG triangleCount, Real angle)
        : points_(points), pointCount_(pointCount), triangles_(triangles), triangleCount_(triangleCount),
          smallestCosine_(std::cos(static_cast<double>(angle)))
    {
    }

    Vector* Normals()
    {
        const LONG corners = kCornersPerTriangle * triangleCount_;
        Vector* normals = AllocCornerArray(triangleCount_);
        LONG* mates = GeAllocType<LONG>(static_cast<std::size_t>(std::max<LONG>(corners, 1)));
        LONG* parents = GeAllocType<LONG>(static_cast<std::size_t>(std::max<LONG>(corners, 1)));
        IndexTable edges;
        const bool ready = normals != nullptr && mates != nullptr && parents != nullptr &&
                           edges.Reserve(static_cast<std::size_t>(corners));
        if (ready) {
            FindMates(edges, mates);
            CornerSets sets(parents, corners);
            JoinAcrossSmoothEdges(mates, sets);
            SumGroups(sets, normals);
        } else {
            delete[] normals;
            normals = nullptr;
        }
        GeFree(mates);
        GeFree(parents);
        return normals;
    }

private:
    // The points the half-edge joins, the smaller first.
    void EdgePoints(HalfEdge edge, LONG* low, LONG* high) const
    {
        const CPolygon& triangle = triangles_[edge.triangle];
        const LONG from = CornerPoint(triangle, edge.corner);
        const LONG to = CornerPoint(triangle, NextCorner(edge.corner));
        *low = std::min(from, to);
        *high = std::max(from, to);
    }

    // For each edge, the first of its half-edges notes the second as its
    // mate (stored plus one; 0: no mate yet). An edge of more than two
    // triangles, where separate surfaces meet, is marked -1 and joins none.
    void FindMates(IndexTable& edges, LONG* mates) const
    {
        for (LONG i = 0; i < triangleCount_; ++i) {
            if (!HasValidCorners(triangles_[i], pointCount_))
                continue;
            for (LONG corner = 0; corner < kCornersPerTriangle; ++corner) {
                const HalfEdge edge{kCornersPerTriangle * i + corner};
                LONG low = 0;
                LONG high = 0;
                EdgePoints(edge, &low, &high);
                if (low == high)
                    continue;
                KeyHash hash;
                hash.Add(static_cast<std::uint32_t>(low));
                hash.Add(static_cast<std::uint32_t>(high));
                const LONG first = edges.FindOrEnter(hash.Value(), edge.Number(), [&](LONG other) {
                    LONG otherLow = 0;
                    LONG otherHigh = 0;
                    EdgePoints(HalfEdge(other), &otherLow, &otherHigh);
                    return otherLow == low && otherHigh == high;
                });
                if (first != edge.Number())
                    mates[first] = mates[first] == 0 ? edge.Number() + 1 : -1;
            }
        }
    }

    // The triangle's face normal, of unit length, in double precision; false
    // for a triangle without area.
    bool FaceDirection(LONG triangle, double direction[3]) const
    {
        const CPolygon& t = triangles_[triangle];
        const Vector& a = points_[t.a];
        const Vector& b = points_[t.b];
        const Vector& c = points_[t.c];
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        direction[0] = u[1] * v[2] - u[2] * v[1];
        direction[1] = u[2] * v[0] - u[0] * v[2];
        direction[2] = u[0] * v[1] - u[1] * v[0];
        const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                        direction[2] * direction[2]);
        if (!(length > 0) || !std::isfinite(length))
            return false;
        for (int i = 0; i < 3; ++i)
            direction[i] /= length;
        return true;
    }

    // Whether the two triangles' normals differ by at most the angle.
    bool IsSmoothBetween(LONG first, LONG second) const
    {
        double n1[3];
        double n2[3];
        if (!FaceDirection(first, n1) || !FaceDirection(second, n2))
            return false;
        return n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] >= smallestCosine_;
    }

    // Across every smooth edge of two triangles, the corners at each of its
    // two points join one group.
    void JoinAcrossSmoothEdges(const LONG* mates, CornerSets& sets) const
    {
        for (LONG number = 0; number < kCornersPerTriangle * triangleCount_; ++number) {
            if (mates[number] <= 0)
                continue;
            const HalfEdge edge(number);
            const HalfEdge mate(mates[number] - 1);
            if (edge.triangle == mate.triangle || !IsSmoothBetween(edge.triangle, mate.triangle))
                continue;
            const bool sameDirection =
                CornerPoint(triangles_[edge.triangle], edge.corner) == CornerPoint(triangles_[mate.triangle], mate.corner);
            sets.Join(edge.Number(), sameDirection ? mate.Number() : mate.NextNumber());
            sets.Join(edge.NextNumber(), sameDirection ? mate.NextNumber() : mate.Number());
        }
    }

    // Each group's normal is the sum of its corners' face normals, added in
    // corner order (so in polygon order, as AddFaceNormals adds them), then
    // scaled to unit length. A group is named by its smallest corner, so
    // the group's sum is complete before any later corner copies it.
    void SumGroups(CornerSets& sets, Vector* normals) const
    {
        const LONG corners = kCornersPerTriangle * triangleCount_;
        for (LONG number = 0; number < corners; ++number) {
            const CPolygon& triangle = triangles_[number / kCornersPerTriangle];
            if (HasValidCorners(triangle, pointCount_))
                normals[sets.Find(number)] += CornerFaceNormal(points_, triangle, number % kCornersPerTriangle);
        }
        for (LONG number = 0; number < corners; ++number) {
            const LONG group = sets.Find(number);
            normals[number] = group == number ? UnitLength(normals[number]) : normals[group];
        }
    }

    const Vector* points_;
    LONG pointCount_;
    const CPolygon* triangles_;
    LONG triangleCount_;
    double smallestCosine_;
};

}  // namespace

Smoothing SmoothingOf(const PolygonObject* object)
{
    Smoothing smoothing;
    for (BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() != Tnormal)
            continue;
        const auto* normals = static_cast<const NormalTag*>(tag);
        if (normals->GetDataCount() == object->GetPolygonCount()) {
            smoothing.kind = Smoothing::Kind::normalTag;
            smoothing.normals = normals;
            return smoothing;
        }
    }
    const BaseTag* phong = object->GetTag(Tphong, 0);
    if (phong != nullptr && phong->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT)) {
        smoothing.kind = Smoothing::Kind::phongAngle;
        smoothing.angle = phong->GetDataInstance()->GetReal(PHONGTAG_PHONG_ANGLE);
    }
    return smoothing;
}

void AddFaceNormals(const Vector* points, LONG pointCount, const CPolygon* triangles, LONG triangleCount,
                    Vector* sums)
{
    for (LONG i = 0; i < triangleCount; ++i) {
        if (!HasValidCorners(triangles[i], pointCount))
            continue;
        for (LONG corner = 0; corner < kCornersPerTriangle; ++corner)
            sums[CornerPoint(triangles[i], corner)] += CornerFaceNormal(points, triangles[i], corner);
    }
}

Vector* CornerNormals(const PolygonObject* object, const Smoothing& smoothing)
{
    const Vector* points = object->GetPointR();
    const LONG pointCount = object->GetPointCount();
    const CPolygon* triangles = object->GetPolygonR();
    const LONG triangleCount = object->GetPolygonCount();
    switch (smoothing.kind) {
    case Smoothing::Kind::normalTag:
        return NormalsFromTag(*smoothing.normals, triangleCount);
    case Smoothing::Kind::phongAngle:
        return PhongGrouping(points, pointCount, triangles, triangleCount, smoothing.angle).Normals();
    case Smoothing::Kind::everywhere:
        break;
    }
    return NormalsSmoothedEverywhere(points, pointCount, triangles, triangleCount);
}
