// Shared vertices: which corners share a vertex (a table of small cases
// and random meshes against a plain map of every corner's attributes), the
// numbering in the order of first corners, the split of points by normal,
// and no table without memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "c4d.h"
#include "fault_injection.h"
#include "mesh/smoothing.h"
#include "mesh/vertex_sharing.h"

namespace {

// A mesh's attributes held in vectors; Attributes() points at them.
struct CornerData {
    std::vector<Vector> points;
    std::vector<CPolygon> triangles;
    std::vector<Vector> normals;  // per corner, or empty
    std::vector<Vector> uv;       // per corner, or empty
    std::vector<std::vector<Real>> weights;  // per map, per point (a map may be shorter)
    std::vector<BoneWeightMap> maps;
    std::vector<CornerStream> streams;

    CornerAttributes Attributes()
    {
        maps.clear();
        streams.clear();
        for (std::size_t m = 0; m < weights.size(); ++m)
            maps.push_back({static_cast<LONG>(m), weights[m].data(), static_cast<LONG>(weights[m].size())});
        CornerAttributes corners;
        corners.points = points.data();
        corners.pointCount = static_cast<LONG>(points.size());
        corners.triangles = triangles.data();
        corners.triangleCount = static_cast<LONG>(triangles.size());
        if (!normals.empty())
            streams.push_back(CornerStream{normals.data(), nullptr, 3, static_cast<LONG>(normals.size())});
        if (!uv.empty())
            streams.push_back(CornerStream{uv.data(), nullptr, 2, static_cast<LONG>(uv.size())});
        corners.streams = streams.data();
        corners.streamCount = static_cast<LONG>(streams.size());
        corners.weightMaps = maps.data();
        corners.weightMapCount = static_cast<LONG>(maps.size());
        return corners;
    }
    LONG Point(LONG corner) const
    {
        const CPolygon& t = triangles[static_cast<std::size_t>(corner / kCornersPerTriangle)];
        const LONG which = corner % kCornersPerTriangle;
        return which == 0 ? t.a : which == 1 ? t.b : t.c;
    }
    LONG CornerCount() const { return static_cast<LONG>(triangles.size()) * kCornersPerTriangle; }
};

// Comparing bits rather than values keeps 0 and -0 apart, which == would call equal. The copy
// needs a Real of 32 bits.
std::uint32_t Bits(Real value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Takes all three components, so it suits positions and normals but not texture coordinates, whose
// z must stay out of the key.
void AddBits(std::vector<std::uint32_t>& key, const Vector& v)
{
    key.insert(key.end(), {Bits(v.x), Bits(v.y), Bits(v.z)});
}

// Everything that is written for a corner's vertex, as bits.
std::vector<std::uint32_t> WrittenKey(const CornerData& mesh, LONG corner)
{
    std::vector<std::uint32_t> key;
    const LONG point = mesh.Point(corner);
    // The position goes in and the point's number does not, so two points at one place can end up
    // as one vertex.
    AddBits(key, mesh.points[static_cast<std::size_t>(point)]);
    if (!mesh.normals.empty())
        AddBits(key, mesh.normals[static_cast<std::size_t>(corner)]);
    if (!mesh.uv.empty())
        key.insert(key.end(), {Bits(mesh.uv[static_cast<std::size_t>(corner)].x),
                               Bits(mesh.uv[static_cast<std::size_t>(corner)].y)});
    for (const std::vector<Real>& map : mesh.weights) {
        const bool weighted = static_cast<std::size_t>(point) < map.size();
        // The flag tells a missing weight from a weight of zero: a point beyond the map's end adds
        // (0, 0), a point weighted 0 adds (1, 0).
        key.push_back(weighted ? 1 : 0);
        key.push_back(weighted ? Bits(map[static_cast<std::size_t>(point)]) : 0);
    }
    return key;
}

// The vertex of every corner when vertices are keyed by `key` and numbered
// by first corner from `firstNew` on; with `pointsKeepNumbers`, the first
// vertex at each point is numbered as the point.
template <typename Key>
std::vector<LONG> ExpectedVertices(const CornerData& mesh, Key&& key, LONG firstNew, bool pointsKeepNumbers = false)
{
    // A deliberately simple reference to hold the real tables against. With pointsKeepNumbers,
    // firstNew has to be at least the point count, or new numbers would collide with those of
    // points. Take the square with one normal per triangle, keyed by point and normal, with
    // firstNew 4: corners 0 to 2 get 0, 1, 2, corner 3 is a second normal at point 0 and gets 4,
    // corner 4 gets 5, and corner 5 is the first at point 3 and gets 3.
    std::map<std::vector<std::uint32_t>, LONG> vertices;
    std::vector<bool> pointHasVertex(mesh.points.size(), false);
    std::vector<LONG> result;
    LONG next = firstNew;
    for (LONG corner = 0; corner < mesh.CornerCount(); ++corner) {
        // The 0 is a placeholder, replaced below when the key is new; a known key keeps the number
        // it already has.
        auto [entry, isNew] = vertices.try_emplace(key(corner), 0);
        if (isNew) {
            const auto point = static_cast<std::size_t>(mesh.Point(corner));
            if (pointsKeepNumbers && !pointHasVertex[point]) {
                entry->second = static_cast<LONG>(point);
                pointHasVertex[point] = true;
            } else {
                entry->second = next++;
            }
        }
        result.push_back(entry->second);
    }
    return result;
}

// Runs ShareVertices and returns the vertex of every corner, with the number of vertices in
// vertexCount.
std::vector<LONG> SharedVertices(CornerData& mesh, LONG* vertexCount)
{
    VertexTable table;
    EXPECT_TRUE(ShareVertices(mesh.Attributes(), &table));
    *vertexCount = table.vertexCount;
    // The two arrays must agree: the corner recorded for a vertex has to lead back to that vertex.
    for (LONG v = 0; v < table.vertexCount; ++v)
        EXPECT_EQ(table.cornerVertices[table.vertexCorners[v]], v) << "vertex " << v << "'s corner uses it";
    return std::vector<LONG>(table.cornerVertices, table.cornerVertices + mesh.CornerCount());
}

// Two triangles (0, 1, 2) and (0, 2, 3) of a unit square in z = 0.
CornerData Square()
{
    // The triangles meet along the diagonal from point 0 to point 2, so only these two points have
    // two corners. Depending on the attributes the square therefore needs 4 to 6 vertices while
    // its points stay apart.
    CornerData mesh;
    mesh.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.triangles = {CPolygon(0, 1, 2), CPolygon(0, 2, 3)};
    return mesh;
}

struct SharingCase {
    const char* what;
    // Turns the plain square into the case; a lambda without captures converts to this pointer.
    void (*change)(CornerData&);
    LONG vertices;
};

// GoogleTest finds this overload by its name and prints the description for a failing case instead
// of the struct's raw bytes.
void PrintTo(const SharingCase& sharing, std::ostream* out) { *out << sharing.what; }

// Corners 0 (point 0), 1 (point 1), 2 (point 2), 3 (point 0), 4 (point 2), 5 (point 3).
const SharingCase kSharingCases[] = {
    {"positions alone", [](CornerData&) {}, 4},
    {"continuous texture coordinates",
     [](CornerData& m) { m.uv = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }, 4},
    {"a texture seam at point 2",
     [](CornerData& m) { m.uv = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {2, 1, 0}, {0, 1, 0}}; }, 5},
    {"w is not written, so not compared",
     [](CornerData& m) { m.uv = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 5}, {1, 1, 7}, {0, 1, 0}}; }, 4},
    {"a hard edge: normals differ at point 0 and 2",
     [](CornerData& m) {
         m.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
     },
     6},
    {"zero and minus zero are written differently",
     [](CornerData& m) { m.uv = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-0.0f, 0, 0}, {1, 1, 0}, {0, 1, 0}}; }, 5},
    {"two points at one position with the same weights are one vertex",
     [](CornerData& m) {
         // Corner 5 moves onto the position of corner 1, and points 1 and 3 both weigh 0.5, so
         // these corners agree in everything written and 4 vertices become 3.
         m.points[3] = m.points[1];
         m.weights = {{1, 0.5f, 0, 0.5f}};
     },
     3},
    {"two points at one position with other weights stay apart",
     [](CornerData& m) {
         m.points[3] = m.points[1];
         m.weights = {{1, 0.5f, 0, 0.25f}};
     },
     4},
    {"a weight the map does not give differs from a weight of 0",
     [](CornerData& m) {
         m.points[3] = m.points[2];
         // Three weights for four points: point 2 has weight 0 and point 3 has none, which keeps
         // them apart although their positions are equal.
         m.weights = {{0, 0, 0}};
     },
     4},
};

class Sharing : public testing::TestWithParam<SharingCase> {};

// The count is checked against the figure in the table, the numbering against the plain map, so a
// mistake in the reference alone would still show.
TEST_P(Sharing, GivesOneVertexPerDistinctCorner)
{
    CornerData mesh = Square();
    GetParam().change(mesh);
    LONG count = 0;
    std::vector<LONG> vertices = SharedVertices(mesh, &count);
    EXPECT_EQ(count, GetParam().vertices);
    EXPECT_EQ(vertices, ExpectedVertices(mesh, [&](LONG corner) { return WrittenKey(mesh, corner); }, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, Sharing, testing::ValuesIn(kSharingCases),
                         [](const testing::TestParamInfo<SharingCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. Two descriptions that differ only
                             // in punctuation would clash.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Attributes drawn from few values, so that many corners agree by chance
// and many differ in a single part.
CornerData RandomMesh(unsigned seed, bool withNormals, bool withUv)
{
    std::mt19937 random(seed);
    auto pick = [&](std::initializer_list<Real> values) {
        return *(values.begin() + std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random));
    };
    CornerData mesh;
    const int pointCount = 40;
    // Only 2 * 2 * 3 = 12 positions differ in their bits, so among 40 points many coincide, some
    // of them differing only in the sign of zero.
    for (int i = 0; i < pointCount; ++i)
        mesh.points.emplace_back(pick({0, 1}), pick({0, 1}), pick({0, -0.0f, 2}));
    std::uniform_int_distribution<LONG> point(0, pointCount - 1);
    // A triangle may name the same point twice; the 900 corners only have to refer to existing
    // points.
    for (int i = 0; i < 300; ++i)
        mesh.triangles.emplace_back(point(random), point(random), point(random));
    for (LONG corner = 0; corner < mesh.CornerCount(); ++corner) {
        if (withNormals)
            mesh.normals.emplace_back(0, pick({0, 1}), pick({1, -1}));
        // The third component varies on purpose: it must not influence which corners share a
        // vertex.
        if (withUv)
            mesh.uv.emplace_back(pick({0, 0.5f}), pick({0, 1}), pick({0, 3}));
    }
    // The second map ends five points early, so points 35 to 39 have no weight in it.
    mesh.weights = {std::vector<Real>(pointCount), std::vector<Real>(pointCount - 5)};
    for (std::vector<Real>& map : mesh.weights)
        for (Real& weight : map)
            weight = pick({0, 0.5f, 1});
    return mesh;
}

TEST(SharingRandomMeshes, MatchTheDistinctCornersOfAPlainMap)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // The seeds cover all four combinations: 1 has texture coordinates only, 2 has both, 3 has
        // neither and 6 has normals only.
        CornerData mesh = RandomMesh(seed, seed % 2 == 0, seed % 3 != 0);
        LONG count = 0;
        std::vector<LONG> vertices = SharedVertices(mesh, &count);
        std::vector<LONG> expected = ExpectedVertices(mesh, [&](LONG corner) { return WrittenKey(mesh, corner); }, 0);
        EXPECT_EQ(vertices, expected) << "seed " << seed;
        // Numbers start at 0 and have no gaps, so the count is the largest number plus one.
        EXPECT_EQ(count, *std::max_element(expected.begin(), expected.end()) + 1) << "seed " << seed;
    }
}

// Every stream per corner splits: the normals, and where a mesh has them
// per corner too, the texture coordinates.
TEST(SplitPointsByCorners, GivesEachFurtherNormalAtAPointAVertexOfItsOwn)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        CornerData mesh = RandomMesh(seed, true, seed % 2 == 0);
        mesh.points.emplace_back(9, 9, 9);  // a point no corner uses
        const LONG pointCount = static_cast<LONG>(mesh.points.size());
        VertexTable table;
        ASSERT_TRUE(SplitPointsByCorners(mesh.Attributes(), &table));
        auto key = [&](LONG corner) {
            std::vector<std::uint32_t> bits{static_cast<std::uint32_t>(mesh.Point(corner))};
            AddBits(bits, mesh.normals[static_cast<std::size_t>(corner)]);
            if (!mesh.uv.empty())
                bits.insert(bits.end(), {Bits(mesh.uv[static_cast<std::size_t>(corner)].x),
                                         Bits(mesh.uv[static_cast<std::size_t>(corner)].y)});
            return bits;
        };
        std::vector<LONG> expected = ExpectedVertices(mesh, key, pointCount, true);
        EXPECT_EQ(std::vector<LONG>(table.cornerVertices, table.cornerVertices + mesh.CornerCount()), expected);
        EXPECT_EQ(table.vertexCorners[pointCount - 1], -1) << "the unused point keeps its vertex without a corner";
        for (LONG v = 0; v < table.vertexCount; ++v) {
            if (table.vertexCorners[v] < 0)
                continue;
            EXPECT_EQ(table.cornerVertices[table.vertexCorners[v]], v);
            if (v < pointCount) {
                EXPECT_EQ(mesh.Point(table.vertexCorners[v]), v) << "vertex " << v << " is its point";
            }
        }
    }
    CornerData square = Square();
    VertexTable table;
    EXPECT_FALSE(SplitPointsByCorners(square.Attributes(), &table)) << "there is nothing to split by";
}

TEST(SharingWithoutMemory, GivesNoTable)
{
    CornerData mesh = RandomMesh(7, true, true);
    for (bool share : {true, false}) {
        auto run = [&] {
            VertexTable table;
            return share ? ShareVertices(mesh.Attributes(), &table) : SplitPointsByCorners(mesh.Attributes(), &table);
        };
        host::ResetFaults();
        ASSERT_TRUE(run());
        const std::uint64_t allocations = host::Count(host::Fault::allocation);
        for (std::uint64_t n = 1; n <= allocations; ++n) {
            host::ResetFaults();
            host::FailNth(host::Fault::allocation, n);
            EXPECT_FALSE(run()) << "allocation " << n;
        }
        host::ResetFaults();
    }
}

}  // namespace
