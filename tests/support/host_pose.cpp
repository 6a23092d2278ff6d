// The host's posed triangles, computed in double precision from the
// objects' local matrices, and the triangle matching by a grid of their
// centroids.
#include "host_pose.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <unordered_map>

namespace testing_support {
namespace {

using ogre_support::PosedTriangle;

// A placement in double precision: columns x, y, z and offset.
struct Placement {
    // Indexed as m[row][column], with column 3 as the offset and a fourth row of 0, 0, 0, 1 left
    // implied. The default is the identity, so a product can start from it.
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    // Turns the host matrix's four vectors into columns, so that the products and inverses built
    // from it run in double.
    static Placement Of(const Matrix& h)
    {
        Placement p;
        const Vector* columns[4] = {&h.v1, &h.v2, &h.v3, &h.off};
        for (int c = 0; c < 4; ++c) {
            p.m[0][c] = columns[c]->x;
            p.m[1][c] = columns[c]->y;
            p.m[2][c] = columns[c]->z;
        }
        return p;
    }
    // Applies `b` first and this placement second. With b scaling by 3 and this one moving by 2
    // along x, a point at x = 1 goes to 3 and then to 5. Only the offset column picks up this
    // placement's own offset.
    Placement operator*(const Placement& b) const
    {
        Placement r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + (j == 3 ? m[i][3] : 0);
            }
        return r;
    }
    // Narrows to float only after the whole sum, so a chain of placements is rounded to float
    // once, at its end.
    Ogre::Vector3 Apply(const Vector& p) const
    {
        double out[3];
        for (int i = 0; i < 3; ++i)
            out[i] = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
        return Ogre::Vector3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
    }
    // Covers the 3 x 3 part only, as an offset changes neither volume nor handedness. A negative
    // value means mirroring: a scale of (-1, 1, 1) gives -1.
    double Determinant() const
    {
        const double(&a)[3][4] = m;
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    }
    // Divides the transposed cofactors by the determinant, so the placement must not be flattened:
    // a zero scale on any axis leaves nothing to invert.
    Placement Inverse() const
    {
        const double(&a)[3][4] = m;
        const double det = Determinant();
        Placement r;
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
        r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
        r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
        r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
        r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
        r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
        r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
        r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
        // Needs the 3 x 3 part filled in above, because the inverse offset is the old one sent
        // through it and negated. A scale of 2 with an offset of 4 becomes a scale of 0.5 with an
        // offset of -2.
        for (int i = 0; i < 3; ++i)
            r.m[i][3] = -(r.m[i][0] * a[0][3] + r.m[i][1] * a[1][3] + r.m[i][2] * a[2][3]);
        return r;
    }
};

// The local matrices from `object` up to `exported` (without it), posed or at rest.
Placement Above(const BaseObject* exported, const BaseObject* object, bool posed)
{
    // Each step up multiplies on the left, so the outermost parent acts last and the result maps
    // the object's points into the space of `exported`. For `exported` itself the loop does not
    // run and the identity remains.
    Placement product;
    for (const BaseObject* o = object; o != exported && o != nullptr; o = o->GetUp())
        product = Placement::Of(posed ? o->GetMl() : o->GetStaticMl()) * product;
    return product;
}

// Visits depth first, each parent before its children, but not `object` itself; callers that need
// it handle it separately. The visitor is copied at each level, so its results must go through
// references it captured.
template <typename Visit>
void ForEachBelow(BaseObject* object, Visit visit)
{
    for (BaseObject* child = object->GetDown(); child != nullptr; child = child->GetNext()) {
        visit(child);
        ForEachBelow(child, visit);
    }
}

// Neither `object` nor `exported` counts, only what lies strictly between them. AddTriangles gives
// no influences to an object below a bone, which therefore moves rigidly with its parents.
bool BelowABone(const BaseObject* exported, const BaseObject* object)
{
    for (const BaseObject* up = object->GetUp(); up != exported && up != nullptr; up = up->GetUp())
        if (up->GetType() == Obone)
            return true;
    return false;
}

// Per point, the moves and weights of the bones whose maps the object
// carries: the bones below it, and those below no polygon object (below
// another one they are that one's skin).
struct Influence {
    // Takes a point from the object's own space at rest straight to its posed place in the space
    // of `exported`.
    Placement move;
    // The vertex map's value as stored; Skinned divides by the total.
    double weight;
};

// The polygon object whose skin a bone is: the nearest one above the top
// bone of its chain; null for a bone of the whole file.
const BaseObject* OwnerOf(const BaseObject* exported, const BaseObject* bone)
{
    // This walk does not stop at the first parent that is no bone, so bones with other objects
    // between them still form one chain. For a mesh above bone A, a null and bone B, the top for B
    // is A and the owner is the mesh. Both walks end before `exported`, so that object is never
    // returned as an owner, even if it is a polygon object.
    const BaseObject* top = bone;
    for (const BaseObject* up = bone->GetUp(); up != exported && up != nullptr; up = up->GetUp())
        if (up->GetType() == Obone)
            top = up;
    for (const BaseObject* up = top->GetUp(); up != exported && up != nullptr; up = up->GetUp())
        if (up->GetType() == Opolygon)
            return up;
    return nullptr;
}

// Gathers one list per point, by matching the names in each bone's restriction tag with the
// object's vertex maps. A point that no map weights keeps an empty list, which AddTriangles reads
// as "not skinned".
std::vector<std::vector<Influence>> Influences(BaseObject* exported, PolygonObject* object)
{
    std::vector<std::vector<Influence>> influences(static_cast<std::size_t>(object->GetPointCount()));
    const Placement restOfObject = Above(exported, object, false);
    ForEachBelow(exported, [&](BaseObject* bone) {
        const BaseTag* restriction = bone->GetType() == Obone ? bone->GetTag(Trestriction, 0) : nullptr;
        const BaseObject* owner = restriction != nullptr ? OwnerOf(exported, bone) : nullptr;
        if (restriction == nullptr || (owner != nullptr && owner != object))
            return;
        // Read from the right: object to rest space, into the bone's rest frame, then out through
        // its posed frame. With the object at the origin and a bone going from x = 1 to x = 3, a
        // point at 0.5 becomes -0.5 and then 2.5. The object's own posed placement is absent, so
        // animating the object does not move its skinned points by itself.
        const Placement move =
            Above(exported, bone, true) * Above(exported, bone, false).Inverse() * restOfObject;
        for (LONG k = 0; k < RESTRICTION_NAME_COUNT; ++k) {
            const String name = restriction->GetDataInstance()->GetString(RESTRICTION_NAME_FIRST + k);
            if (!name.Content())
                continue;
            // The search goes on after a hit, so several maps of one name all contribute.
            for (BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
                if (tag->GetType() != Tvertexmap || tag->GetName() != name)
                    continue;
                auto* map = static_cast<VariableTag*>(tag);
                const Real* values = static_cast<const Real*>(map->GetDataAddressR());
                // The smaller count bounds the loop, as the map and the object may differ in
                // length. Zero weights are dropped so that a point with nothing but zeros still
                // counts as not skinned.
                for (LONG p = 0; p < std::min(map->GetDataCount(), object->GetPointCount()); ++p)
                    if (values[p] != 0)
                        influences[static_cast<std::size_t>(p)].push_back({move, values[p]});
            }
        }
    });
    return influences;
}

Ogre::Vector3 Skinned(const std::vector<Influence>& influences, const Vector& point)
{
    Ogre::Vector3 sum(0, 0, 0);
    double total = 0;
    for (const Influence& influence : influences) {
        sum += influence.move.Apply(point) * static_cast<float>(influence.weight);
        total += influence.weight;
    }
    return sum / static_cast<float>(total);
}

// The object's points moved by its pose morph targets at their weights as
// the document is posed.
std::vector<Vector> MorphedPoints(const PolygonObject* object)
{
    // Works on a copy, leaving the object's own points as they are. Offsets of all morphs and tags
    // add up in the object's space, before any bone moves the points.
    std::vector<Vector> points(object->GetPointR(), object->GetPointR() + object->GetPointCount());
    for (const BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() != Tposemorph)
            continue;
        const auto* poses = static_cast<const CAPoseMorphTag*>(tag);
        for (LONG m = 0; m < poses->GetMorphCount(); ++m) {
            const CAMorph* morph = poses->GetMorph(m);
            const double weight = poses->GetWeight(m);
            for (LONG p = 0; p < std::min<LONG>(morph->GetPointCount(), object->GetPointCount()); ++p) {
                const Vector& offset = morph->GetPointOffsetR()[p];
                Vector& point = points[static_cast<std::size_t>(p)];
                point = Vector(static_cast<Real>(point.x + weight * offset.x),
                               static_cast<Real>(point.y + weight * offset.y),
                               static_cast<Real>(point.z + weight * offset.z));
            }
        }
    }
    return points;
}

// Poses every point once, morphs first and then either skin or placement, and appends the
// triangles built from those points. Existing entries in `triangles` stay.
void AddTriangles(BaseObject* exported, PolygonObject* object, std::vector<PosedTriangle>* triangles)
{
    std::vector<Ogre::Vector3> posed(static_cast<std::size_t>(object->GetPointCount()));
    const std::vector<std::vector<Influence>> influences =
        BelowABone(exported, object) ? std::vector<std::vector<Influence>>(posed.size()) : Influences(exported, object);
    const Placement placement = Above(exported, object, true);
    const std::vector<Vector> points = MorphedPoints(object);
    for (std::size_t p = 0; p < posed.size(); ++p) {
        const Vector& point = points[p];
        posed[p] = influences[p].empty() ? placement.Apply(point) : Skinned(influences[p], point);
    }
    // A mirrored object shows the side its mirrored normals face, which is
    // the back of its corners' order: seen the right way round, each
    // triangle winds the other way.
    const bool mirrored = Above(exported, object, false).Determinant() < 0;
    // Swapping the last two corners reverses the winding and keeps the first corner: (0, 1, 2)
    // becomes (0, 2, 1).
    auto add = [&](LONG a, LONG b, LONG c) {
        if (mirrored)
            std::swap(b, c);
        // Marked as having no texture coordinates, so SameTriangle compares these by their corners
        // alone.
        triangles->push_back({{posed[a], posed[b], posed[c]}, false, {}});
    };
    for (LONG i = 0; i < object->GetPolygonCount(); ++i) {
        const CPolygon& polygon = object->GetPolygonR()[i];
        add(polygon.a, polygon.b, polygon.c);
        // A triangle is stored with its last two indices equal and yields one entry. A quad 0, 1,
        // 2, 3 is cut along its first and third corners into (0, 1, 2) and (0, 2, 3).
        if (polygon.d != polygon.c)
            add(polygon.a, polygon.c, polygon.d);
    }
}

// Does not depend, beyond rounding, on which corner comes first, which lets it serve as the grid
// key for triangles listed from different corners.
Ogre::Vector3 Centroid(const PosedTriangle& t)
{
    return (t.corners[0] + t.corners[1] + t.corners[2]) / 3.0f;
}

// Texture coordinates compare where both triangles have them.
bool SameTriangle(const PosedTriangle& a, const PosedTriangle& b, double tolerance)
{
    // Fixed, whatever `tolerance` the caller chose for positions.
    constexpr float kUvTolerance = 1e-4f;
    const bool uvs = a.hasUv && b.hasUv;
    // Tries the three rotations of b's corners but no reversal, so winding matters: (0, 1, 2)
    // matches (1, 2, 0) but not (0, 2, 1). Texture coordinates must agree under the same rotation
    // as the corners.
    for (int start = 0; start < 3; ++start) {
        bool same = true;
        for (int i = 0; i < 3 && same; ++i)
            same = a.corners[i].distance(b.corners[(i + start) % 3]) <= tolerance &&
                   (!uvs || a.uv[i].distance(b.uv[(i + start) % 3]) <= kUvTolerance);
        if (same)
            return true;
    }
    return false;
}

// Ends in a space, which TriangleMismatch relies on when it appends its text. The stream prints
// six significant digits, so corners that differ by less can look alike.
std::string Describe(const PosedTriangle& t)
{
    std::ostringstream text;
    for (int i = 0; i < 3; ++i) {
        const Ogre::Vector3& c = t.corners[i];
        text << "(" << c.x << ", " << c.y << ", " << c.z;
        if (t.hasUv)
            text << " uv " << t.uv[i].x << ", " << t.uv[i].y;
        text << ") ";
    }
    return text.str();
}

}  // namespace

// Animates the document before anything is read, since the posed matrices and morph weights come
// from its current state, and leaves it at that time. `frame` may be fractional: 31.5 at 30 fps is
// 1.05 s. The corners are in the space of `exported`, whose own matrix is not applied.
std::vector<PosedTriangle> HostPosedTriangles(BaseObject* exported, BaseDocument* doc, double frame)
{
    doc->AnimateObject(exported, BaseTime(static_cast<Real>(frame), static_cast<Real>(doc->GetFps())), ANIMATE_QUICK);
    std::vector<PosedTriangle> triangles;
    if (exported->GetType() == Opolygon)
        AddTriangles(exported, static_cast<PolygonObject*>(exported), &triangles);
    ForEachBelow(exported, [&](BaseObject* object) {
        if (object->GetType() == Opolygon)
            AddTriangles(exported, static_cast<PolygonObject*>(object), &triangles);
    });
    return triangles;
}

// The diagonal of the box around all corners, or 0 for no triangles.
double Extent(const std::vector<PosedTriangle>& triangles)
{
    if (triangles.empty())
        return 0;
    // Starts from a real corner, not from zero, so that the origin does not stretch the box.
    Ogre::Vector3 low = triangles[0].corners[0], high = low;
    for (const PosedTriangle& t : triangles)
        for (const Ogre::Vector3& c : t.corners) {
            low.makeFloor(c);
            high.makeCeil(c);
        }
    return (high - low).length();
}

// Returns an empty string on a match, otherwise a description of the first problem. As the counts
// are equal and each actual triangle claims an expected one of its own, success leaves none of the
// expected ones over.
std::string TriangleMismatch(const std::vector<PosedTriangle>& expected, const std::vector<PosedTriangle>& actual,
                             double tolerance)
{
    if (expected.size() != actual.size())
        return "expected " + std::to_string(expected.size()) + " triangles, found " + std::to_string(actual.size());
    // Centroids lie within the tolerance of each other, so a match is in
    // the cell of the centroid or a neighbouring one.
    const double cell = std::max(2 * tolerance, 1e-12);
    // Rounds down, because a plain cast would put -0.5 and 0.5 into the same cell 0 and make that
    // cell twice as wide.
    auto cellOf = [&](const Ogre::Vector3& p) {
        return std::array<std::int64_t, 3>{static_cast<std::int64_t>(std::floor(p.x / cell)),
                                           static_cast<std::int64_t>(std::floor(p.y / cell)),
                                           static_cast<std::int64_t>(std::floor(p.z / cell))};
    };
    std::map<std::array<std::int64_t, 3>, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < expected.size(); ++i)
        grid[cellOf(Centroid(expected[i]))].push_back(i);
    std::vector<bool> used(expected.size(), false);
    for (std::size_t a = 0; a < actual.size(); ++a) {
        const std::array<std::int64_t, 3> home = cellOf(Centroid(actual[a]));
        bool found = false;
        // Looks through up to 27 cells, as close centroids can straddle a border: at a tolerance
        // of 0.01 the cells are 0.02 wide, and 0.019 and 0.021 fall into cells 0 and 1.
        for (int dx = -1; dx <= 1 && !found; ++dx)
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dz = -1; dz <= 1 && !found; ++dz) {
                    const auto bucket = grid.find({home[0] + dx, home[1] + dy, home[2] + dz});
                    if (bucket == grid.end())
                        continue;
                    for (std::size_t e : bucket->second)
                        if (!used[e] && SameTriangle(actual[a], expected[e], tolerance)) {
                            // Claimed triangles are not offered again, so two coinciding actual
                            // triangles need two expected ones. `found` also ends the three outer
                            // loops, which the `break` does not reach.
                            used[e] = found = true;
                            break;
                        }
                }
        if (!found) {
            // Serves the message only and searches all expected triangles, claimed ones included.
            // Index 0 exists here, since the counts are equal and there is at least one actual
            // triangle.
            std::size_t nearest = 0;
            for (std::size_t e = 1; e < expected.size(); ++e)
                if (Centroid(expected[e]).distance(Centroid(actual[a])) <
                    Centroid(expected[nearest]).distance(Centroid(actual[a])))
                    nearest = e;
            return "triangle " + std::to_string(a) + " " + Describe(actual[a]) +
                   "matches none expected; the nearest is " + Describe(expected[nearest]);
        }
    }
    return "";
}

}  // namespace testing_support
