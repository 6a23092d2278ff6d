// Per-corner normals by the object's smoothing: which tag counts, hard
// edges by the phong angle (a cube, a sphere, a fold, edges that join more
// or fewer than two triangles), normals from a normal tag, and smoothing
// everywhere as the per-point normals have it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "c4d.h"
#include "fault_injection.h"
#include "mesh/smoothing.h"
#include "test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The product is worked out in double and narrowed once, so the same argument gives the same Real
// each time. The test of SmoothingOf relies on this when it compares the stored angle with
// Degrees(30) exactly.
Real Degrees(double degrees)
{
    return static_cast<Real>(degrees * kPi / 180);
}

struct ObjectDeleter {
    void operator()(PolygonObject* object) const { PolygonObject::Free(object); }
};
using ObjectPtr = std::unique_ptr<PolygonObject, ObjectDeleter>;

struct NormalsDeleter {
    void operator()(Vector* normals) const { delete[] normals; }
};
using NormalsPtr = std::unique_ptr<Vector[], NormalsDeleter>;

// Quads go through the triangulate command, so the tests see triangles only and count corners
// after the split: the cube's 6 quads become 12 triangles with 36 corners. A polygon given with
// three points stays one triangle, in its place in the list.
ObjectPtr Mesh(const std::vector<Vector>& points, std::vector<CPolygon> polygons)
{
    ObjectPtr object(PolygonObject::Alloc(static_cast<LONG>(points.size()), 0));
    for (std::size_t i = 0; i < points.size(); ++i)
        object->GetPointW()[i] = points[i];
    object->SetPolygons(std::move(polygons));
    ModelingCommandData triangulate;
    triangulate.op = object.get();
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(SendModelingCommand(MCOMMAND_TRIANGULATE, triangulate));
    return object;
}

// A unit cube of 8 points and 6 quads, wound outwards.
ObjectPtr Cube()
{
    return Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}});
}

// A sphere of `rings` bands and `segments` points around, one point per
// position (the seam and the poles shared), quads between triangle fans.
ObjectPtr Sphere(int rings, int segments)
{
    // Point 0 is the north pole, then come the inner rings, and the south pole is last. Sphere(8,
    // 12) has 2 + 7 * 12 = 86 points.
    std::vector<Vector> points{{0, 1, 0}};
    for (int r = 1; r < rings; ++r) {
        const double polar = kPi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double azimuth = 2 * kPi * s / segments;
            points.emplace_back(static_cast<Real>(std::sin(polar) * std::cos(azimuth)),
                                static_cast<Real>(std::cos(polar)),
                                static_cast<Real>(std::sin(polar) * std::sin(azimuth)));
        }
    }
    points.emplace_back(0, -1, 0);
    const LONG south = static_cast<LONG>(points.size()) - 1;
    // Rings count from 1, since index 0 is the pole. The remainder closes the seam: with 12
    // segments at(2, 12) is 1 + 12 + 0 = 13, the same point as at(2, 0).
    auto at = [&](int ring, int s) { return static_cast<LONG>(1 + (ring - 1) * segments + s % segments); };
    std::vector<CPolygon> polygons;
    for (int s = 0; s < segments; ++s) {
        // The fan at this pole names s + 1 before s and the one at the south pole s before s + 1.
        // Both are then wound outwards like the quads; otherwise the edges between fans and quads
        // would join opposite normals.
        polygons.emplace_back(0, at(1, s + 1), at(1, s));
        for (int r = 1; r + 1 < rings; ++r)
            polygons.emplace_back(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        polygons.emplace_back(south, at(rings - 1, s), at(rings - 1, s + 1));
    }
    return Mesh(points, polygons);
}

// The angle is in radians and is stored even when limit is false, so a test can switch the limit
// on later and find the angle already there.
void AddPhong(PolygonObject* object, bool limit, Real angle)
{
    BaseTag* phong = BaseTag::Alloc(Tphong);
    phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, limit ? 1 : 0);
    phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, angle);
    object->InsertTag(phong);
}

// Takes ownership of the array that CornerNormals returns. It holds one vector per corner, in the
// order of the triangles and within each of a, b, c.
NormalsPtr NormalsWith(PolygonObject* object, const Smoothing& smoothing)
{
    NormalsPtr normals(CornerNormals(object, smoothing));
    EXPECT_NE(normals, nullptr);
    return normals;
}

NormalsPtr PhongNormals(PolygonObject* object, double degrees)
{
    Smoothing smoothing;
    smoothing.kind = Smoothing::Kind::phongAngle;
    smoothing.angle = Degrees(degrees);
    return NormalsWith(object, smoothing);
}

// Maps a corner's number to the index of its point: corner 7 is 7 / 3 = 2 and 7 % 3 = 1, so point
// b of the third triangle.
LONG CornerPoint(const PolygonObject* object, LONG corner)
{
    const CPolygon& triangle = object->GetPolygonR()[corner / kCornersPerTriangle];
    const LONG which = corner % kCornersPerTriangle;
    return which == 0 ? triangle.a : which == 1 ? triangle.b : triangle.c;
}

LONG CornerCount(const PolygonObject* object)
{
    return kCornersPerTriangle * object->GetPolygonCount();
}

// The face normal of corner's triangle, of unit length.
Vector FaceNormal(const PolygonObject* object, LONG corner)
{
    const CPolygon& t = object->GetPolygonR()[corner / kCornersPerTriangle];
    const Vector* p = object->GetPointR();
    // The cross product's direction follows the winding, so a triangle wound the other way gives
    // the opposite normal. The triangle must have area, or the next line divides by zero; the test
    // with a triangle that has none writes its expected vectors out.
    const Vector n = (p[t.b] - p[t.a]) % (p[t.c] - p[t.a]);
    return n / Len(n);
}

// Values are compared exactly, so normals that differ in the last bit count as two, while 0 and -0
// count as one. Tuples supply the ordering a set needs.
std::set<std::tuple<float, float, float>> DistinctNormals(const Vector* normals, LONG count)
{
    std::set<std::tuple<float, float, float>> distinct;
    for (LONG i = 0; i < count; ++i)
        distinct.insert({normals[i].x, normals[i].y, normals[i].z});
    return distinct;
}

void ExpectNear(const Vector& actual, const Vector& expected, const std::string& where)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << where;
}

// The steps build on each other: one cube collects the tags, and each check depends on those
// inserted before it.
TEST(SmoothingOf, TheNormalTagCountsThenThePhongTagsAngle)
{
    ObjectPtr cube = Cube();
    EXPECT_EQ(SmoothingOf(cube.get()).kind, Smoothing::Kind::everywhere) << "no tag: smooth, as without the option";

    AddPhong(cube.get(), false, Degrees(30));
    EXPECT_EQ(SmoothingOf(cube.get()).kind, Smoothing::Kind::everywhere) << "no angle limit: every edge smooth";
    BaseTag* phong = cube->GetTag(Tphong);
    phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, 1);
    Smoothing byAngle = SmoothingOf(cube.get());
    EXPECT_EQ(byAngle.kind, Smoothing::Kind::phongAngle);
    EXPECT_EQ(byAngle.angle, Degrees(30));

    // One record short: 11 for the cube's 12 triangles. This tag stays on the cube, so the last
    // check also shows that a matching tag is found with a stale one beside it.
    NormalTag* stale = NormalTag::Alloc(cube->GetPolygonCount() - 1);
    cube->InsertTag(stale);
    EXPECT_EQ(SmoothingOf(cube.get()).kind, Smoothing::Kind::phongAngle)
        << "a normal tag with a record count other than the polygons' is not the object's";
    NormalTag* normals = NormalTag::Alloc(cube->GetPolygonCount());
    cube->InsertTag(normals);
    Smoothing byTag = SmoothingOf(cube.get());
    EXPECT_EQ(byTag.kind, Smoothing::Kind::normalTag);
    EXPECT_EQ(byTag.normals, normals);
}

// Smoothing everywhere gives every corner its point's normal; a phong
// angle that no edge exceeds gives the same, bit for bit.
TEST(CornerNormals, SmoothEverywhereIsThePointNormalBitForBit)
{
    std::vector<ObjectPtr> objects;
    objects.push_back(Cube());
    objects.push_back(Sphere(8, 12));
    for (const ObjectPtr& object : objects) {
        std::vector<Vector> sums(static_cast<std::size_t>(object->GetPointCount()));
        AddFaceNormals(object->GetPointR(), object->GetPointCount(), object->GetPolygonR(), object->GetPolygonCount(),
                       sums.data());
        NormalsPtr everywhere = NormalsWith(object.get(), Smoothing());
        // The cube's edges bend by 90 degrees and the sphere's by far less, so 100 leaves no edge
        // hard.
        NormalsPtr wide = PhongNormals(object.get(), 100);
        for (LONG corner = 0; corner < CornerCount(object.get()); ++corner) {
            const Vector& sum = sums[static_cast<std::size_t>(CornerPoint(object.get(), corner))];
            // The sums are not of unit length, hence the division. With no tolerance even the
            // order in which the faces are added matters, as float addition is not associative.
            EXPECT_EQ(everywhere[corner], sum / Len(sum)) << corner;
            EXPECT_EQ(wide[corner], everywhere[corner]) << corner;
        }
    }
}

TEST(CornerNormals, ACubeAtThirtyDegreesHasFaceNormals)
{
    ObjectPtr cube = Cube();
    // Edges between the cube's faces bend by 90 degrees and are hard. The diagonal that splits a
    // face bends by 0 and is smooth, but joins two equal normals, so six distinct ones remain.
    NormalsPtr normals = PhongNormals(cube.get(), 30);
    for (LONG corner = 0; corner < CornerCount(cube.get()); ++corner)
        EXPECT_EQ(normals[corner], FaceNormal(cube.get(), corner)) << corner;
    EXPECT_EQ(DistinctNormals(normals.get(), CornerCount(cube.get())).size(), 6u);
}

TEST(CornerNormals, ASphereAtEightyDegreesHasOneNormalPerPoint)
{
    // Neighbouring faces bend by at most about 15 degrees, the step of 360 / 24 around the axis,
    // well under the 80 allowed.
    ObjectPtr sphere = Sphere(16, 24);
    NormalsPtr normals = PhongNormals(sphere.get(), 80);
    std::vector<std::set<std::tuple<float, float, float>>> perPoint(static_cast<std::size_t>(sphere->GetPointCount()));
    for (LONG corner = 0; corner < CornerCount(sphere.get()); ++corner) {
        const Vector& n = normals[corner];
        perPoint[static_cast<std::size_t>(CornerPoint(sphere.get(), corner))].insert({n.x, n.y, n.z});
    }
    for (std::size_t point = 0; point < perPoint.size(); ++point) {
        // Must stop the test on failure, since an empty set has no first element to read below.
        ASSERT_EQ(perPoint[point].size(), 1u) << "point " << point;
        const Vector& position = sphere->GetPointR()[point];
        const auto [x, y, z] = *perPoint[point].begin();
        // The points lie on the unit sphere, so this is the cosine of the angle between normal and
        // position; 0.99 allows about 8 degrees.
        EXPECT_GT(x * position.x + y * position.y + z * position.z, 0.99f) << "points outwards at " << point;
    }
}

// Two squares meeting at an edge and bent by 60 degrees: hard at any
// smaller angle, smooth at any larger one.
TEST(CornerNormals, AFoldIsHardExactlyWhenItBendsMoreThanTheAngle)
{
    // The second square leaves the edge at x = 1 in the direction (cos 60, 0, sin 60). Its normal
    // is (-sin 60, 0, cos 60) against (0, 0, 1) for the first, a bend of 60 degrees. The angles
    // tested keep a degree away from it, so rounding does not decide.
    const Real c = static_cast<Real>(std::cos(Degrees(60)));
    const Real s = static_cast<Real>(std::sin(Degrees(60)));
    ObjectPtr fold = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1 + c, 0, s}, {1 + c, 1, s}},
                          {{0, 1, 2, 3}, {1, 4, 5, 2}});
    NormalsPtr hard = PhongNormals(fold.get(), 59);
    NormalsPtr smooth = PhongNormals(fold.get(), 61);
    NormalsPtr everywhere = NormalsWith(fold.get(), Smoothing());
    std::set<std::tuple<float, float, float>> atTheEdge;
    for (LONG corner = 0; corner < CornerCount(fold.get()); ++corner) {
        ExpectNear(hard[corner], FaceNormal(fold.get(), corner), "hard corner " + std::to_string(corner));
        EXPECT_EQ(smooth[corner], everywhere[corner]) << "smooth corner " << corner;
        // Point 1 lies on the fold and belongs to both squares.
        if (CornerPoint(fold.get(), corner) == 1)
            atTheEdge.insert({hard[corner].x, hard[corner].y, hard[corner].z});
    }
    EXPECT_EQ(atTheEdge.size(), 2u) << "a hard edge's point has one normal on each side";
}

// Only an edge of exactly two triangles of area joins their corners: not a
// border, not an edge where three surfaces meet, not across a triangle
// without area (whose corners get no normal) or opposite windings.
TEST(CornerNormals, OnlyEdgesOfTwoTrianglesWithAreaSmooth)
{
    // All three triangles share the edge from point 0 to point 1. Two face +z and the third -y, so
    // smoothing across that edge would tilt the corners there. At 180 degrees no bend is too
    // large, which leaves the number of triangles as the only reason to keep them apart.
    ObjectPtr fin = Mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                         {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    NormalsPtr three = PhongNormals(fin.get(), 180);
    for (LONG corner = 0; corner < CornerCount(fin.get()); ++corner)
        ExpectNear(three[corner], FaceNormal(fin.get(), corner), "three triangles at one edge");

    // The third triangle names point 4 twice and has no area. The fourth faces -z, a bend of 180
    // degrees from the first two, whose edges it shares.
    ObjectPtr flat = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                          {{0, 1, 2}, {0, 2, 3}, {1, 4, 4}, {2, 1, 3}});
    NormalsPtr normals = PhongNormals(flat.get(), 30);
    for (LONG corner : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(normals[corner], Vector(0, 0, 1)) << corner;
    for (LONG corner : {6, 7, 8})
        EXPECT_EQ(normals[corner], Vector()) << "a triangle without area";
    // The last triangle overlaps the first two wound the other way.
    for (LONG corner : {9, 10, 11})
        EXPECT_EQ(normals[corner], Vector(0, 0, -1)) << corner;
}

TEST(CornerNormals, FromTheNormalTagScaledToUnitLength)
{
    ObjectPtr quad = Mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    // One record for each of the two triangles the quad is split into; any other count would make
    // SmoothingOf pass the tag over.
    NormalTag* tag = NormalTag::Alloc(2);
    // Records have four vectors, but a triangle uses the first three: the fourth here never shows
    // up in the expected normals. (0, 0, 0.5) is scaled to (0, 0, 1), while the zero vector at
    // corner 5 has no direction and stays zero.
    tag->Set(0, {Vector(0, 0, 0.5f), Vector(0, 0.6f, 0.8f), Vector(1, 0, 0), Vector(1, 0, 0)});
    tag->Set(1, {Vector(0, 0, 0.5f), Vector(1, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)});
    quad->InsertTag(tag);
    NormalsPtr normals = NormalsWith(quad.get(), SmoothingOf(quad.get()));
    const Vector expected[] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
    for (LONG corner = 0; corner < 6; ++corner)
        ExpectNear(normals[corner], expected[corner], "corner " + std::to_string(corner));
}

// Every allocation that fails leaves the caller without normals.
TEST(CornerNormals, WithoutMemoryNoNormals)
{
    ObjectPtr cube = Cube();
    Smoothing byAngle;
    byAngle.kind = Smoothing::Kind::phongAngle;
    for (const Smoothing& smoothing : {Smoothing(), byAngle}) {
        host::ResetFaults();
        // A run without faults counts the allocations, so that the loop below can fail each of
        // them in turn.
        delete[] CornerNormals(cube.get(), smoothing);
        const std::uint64_t allocations = host::Count(host::Fault::allocation);
        // Without this a count of zero would skip the loop and the test would pass having checked
        // nothing.
        ASSERT_GT(allocations, 0u);
        for (std::uint64_t n = 1; n <= allocations; ++n) {
            host::ResetFaults();
            host::FailNth(host::Fault::allocation, n);
            Vector* normals = CornerNormals(cube.get(), smoothing);
            // Disarms the fault before the result is checked, so it cannot strike an allocation
            // outside the call.
            host::ResetFaults();
            EXPECT_EQ(normals, nullptr) << "allocation " << n;
            // Does nothing for the expected null; it frees the array when the expectation above
            // has failed.
            delete[] normals;
        }
    }
}

}  // namespace
