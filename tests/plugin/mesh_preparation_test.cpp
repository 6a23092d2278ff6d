// Mesh preparation of a working copy: triangulation, per-point normals, the
// split into one point per corner, texture coordinates, the material name,
// the messages for missing tags and running out of memory.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "c4d.h"
#include "exporter.h"
#include "fault_injection.h"
#include "mesh/submesh_placement.h"
#include "test_support.h"

namespace {

// A prepared mesh's normals and texture coordinates (their first sets), as
// its streams hold them; null where there are none.
const Vector* Normals(const PreparedMesh& mesh)
{
    // The pointer leads into the streams' own storage, so a test that compares normals across a
    // split first copies them out.
    return mesh.streams.Values(VertexAttribute::normal);
}
LONG NormalCount(const PreparedMesh& mesh)
{
    return mesh.streams.ValueCount(VertexAttribute::normal);
}
const Vector* Texcoords(const PreparedMesh& mesh)
{
    return mesh.streams.Values(VertexAttribute::texcoord);
}

// Host objects are released through the host's Free and not with delete. With this deleter an
// object goes away even when an ASSERT leaves the test early.
struct PolygonObjectDeleter {
    void operator()(PolygonObject* object) const { PolygonObject::Free(object); }
};
using PolygonObjectPtr = std::unique_ptr<PolygonObject, PolygonObjectDeleter>;

struct MaterialDeleter {
    void operator()(BaseMaterial* material) const { BaseMaterial::Free(material); }
};
using MaterialPtr = std::unique_ptr<BaseMaterial, MaterialDeleter>;

PolygonObjectPtr MakeMesh(const char* name, const std::vector<Vector>& points, std::vector<CPolygon> polygons)
{
    // The object starts with no points and no polygons. ResizePoints has to come before the writes
    // through GetPointW, which store one value for each index below the new count.
    PolygonObjectPtr object(PolygonObject::Alloc(0, 0));
    object->SetName(String(name));
    object->ResizePoints(static_cast<LONG>(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        object->GetPointW()[i] = points[i];
    object->SetPolygons(std::move(polygons));
    return object;
}

void AddVertexMap(PolygonObject* object, const char* name, const std::vector<Real>& values)
{
    // One value per point is expected, in point order; the split then extends the map by copying
    // values along with the points. The tag is not freed here after InsertTag, since from then on
    // it belongs to the object.
    VertexMapTag* tag = VertexMapTag::Alloc(static_cast<LONG>(values.size()));
    tag->SetName(String(name));
    for (size_t i = 0; i < values.size(); ++i)
        static_cast<Real*>(tag->GetDataAddressW())[i] = values[i];
    object->InsertTag(tag);
}

std::vector<Real> VertexMapValues(PolygonObject* object)
{
    // Reads the first vertex map only and expects it to exist, as the tag is used without a null
    // check. The values are copied, so the result does not change with the object.
    auto* tag = static_cast<VariableTag*>(object->GetTag(Tvertexmap, 0));
    const Real* values = static_cast<const Real*>(tag->GetDataAddressR());
    return std::vector<Real>(values, values + tag->GetDataCount());
}

void AddUVW(PolygonObject* object, const std::vector<UVWStruct>& records)
{
    // One record per polygon, at the polygon's own index. A record holds four coordinates, a to d;
    // for triangles the tests give c again as d.
    UVWTag* tag = UVWTag::Alloc(static_cast<LONG>(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        tag->Set(static_cast<LONG>(i), records[i]);
    object->InsertTag(tag);
}

std::vector<CPolygon> Polygons(PolygonObject* object)
{
    return std::vector<CPolygon>(object->GetPolygonR(), object->GetPolygonR() + object->GetPolygonCount());
}

std::string Describe(const std::vector<CPolygon>& polygons)
{
    // All four indices are printed, so a triangle shows its third index twice: (0, 1, 2) becomes
    // "(0,1,2,2)". Comparing such strings checks the rule d == c for triangles as well as the
    // corners themselves.
    std::string text;
    for (const CPolygon& p : polygons)
        text += "(" + std::to_string(p.a) + "," + std::to_string(p.b) + "," + std::to_string(p.c) + "," +
                std::to_string(p.d) + ")";
    return text;
}

void ExpectVectorNear(const Vector& actual, const Vector& expected)
{
    // The tolerance is per component and serves normals that pass through a normalization, where
    // rounding can move the last digits. Results that are exact in floating point are compared
    // with EXPECT_EQ instead.
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

// The flat square of two triangles (0, 1, 2) and (0, 2, 3) in z = 0.
PolygonObjectPtr MakeSquare()
{
    // Points 0 and 2 lie on the shared diagonal, so these two are what a split has to duplicate;
    // points 1 and 3 each belong to one triangle.
    return MakeMesh("Square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
}

class MeshPreparation : public ::testing::Test {
protected:
    // Clears an armed fault after each test, also after one that an ASSERT ended early, so that it
    // cannot strike in the next test. The body runs before the members are destroyed.
    ~MeshPreparation() override { host::ResetFaults(); }

    testing_support::ScriptedUi ui;
    Umbrix command;
    // Starts empty for each test. CalculateNormals fills its normals, and PrepareObjectForUVExport
    // later extends them together with the points.
    PreparedMesh prepared;
};

TEST_F(MeshPreparation, FlatSquareHasUpwardNormals)
{
    PolygonObjectPtr square = MakeSquare();
    ASSERT_TRUE(command.CalculateNormals(square.get(), prepared));
    ASSERT_NE(Normals(prepared), nullptr);
    EXPECT_EQ(NormalCount(prepared), 4);
    // Both triangles run counterclockwise seen from +z: (1, 0, 0) x (1, 1, 0) = (0, 0, 1). The two
    // face normals are equal, so the shared points 0 and 2 get exactly this vector too.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Normals(prepared)[i], Vector(0, 0, 1)) << "point " << i;
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshPreparation, SquareSplitCopiesPositionsNormalsAndVertexMaps)
{
    PolygonObjectPtr square = MakeSquare();
    AddVertexMap(square.get(), "Arm", {10, 11, 12, 13});
    AddVertexMap(square.get(), "Leg", {20, 21, 22, 23});
    command.runParameters.exportNormals = 1;
    command.runParameters.exportUV = 1;

    // Normals come first, while triangles still share points. After the split each corner has a
    // point of its own, and there would be nothing left to average between neighbouring faces.
    ASSERT_TRUE(command.CalculateNormals(square.get(), prepared));
    ASSERT_TRUE(command.PrepareObjectForUVExport(square.get(), prepared));

    ASSERT_EQ(square->GetPointCount(), 6);
    // The first triangle keeps 0, 1 and 2. In the second, 0 and 2 are already taken and become the
    // new points 4 and 5, while 3 is met for the first time and stays.
    EXPECT_EQ(Describe(Polygons(square.get())), "(0,1,2,2)(4,5,3,3)");
    EXPECT_EQ(square->GetPointR()[4], square->GetPointR()[0]);
    EXPECT_EQ(square->GetPointR()[5], square->GetPointR()[2]);
    EXPECT_EQ(VertexMapValues(square.get()), (std::vector<Real>{10, 11, 12, 13, 10, 12}));
    // The second vertex map has to grow as well, with the same sources: entry 4 copies entry 0
    // (20) and entry 5 copies entry 2 (22).
    auto* leg = static_cast<VariableTag*>(square->GetTag(Tvertexmap, 1));
    ASSERT_EQ(leg->GetDataCount(), 6);
    EXPECT_EQ(static_cast<const Real*>(leg->GetDataAddressR())[4], 20);
    EXPECT_EQ(static_cast<const Real*>(leg->GetDataAddressR())[5], 22);
    EXPECT_EQ(NormalCount(prepared), 6);
    EXPECT_EQ(Normals(prepared)[4], Normals(prepared)[0]);
    EXPECT_EQ(Normals(prepared)[5], Normals(prepared)[2]);
    EXPECT_TRUE(ui.messages.empty());
}

// Each case: the polygons before the split and what must come out; every
// new point copies the point named in `sources` (index = point count before
// + position in the list).
struct SplitCase {
    const char* name;
    LONG pointCount;
    std::vector<CPolygon> before;
    // The expected polygons in the form Describe gives them, four indices each.
    std::string after;
    std::vector<LONG> sources;
};

class VertexSplit : public MeshPreparation, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(VertexSplit, GivesEveryLaterCornerANewPoint)
{
    const SplitCase& split = GetParam();
    std::vector<Vector> points;
    std::vector<Real> weights;
    for (LONG i = 0; i < split.pointCount; ++i) {
        // The x coordinate equals the index, so no two points are alike and a copy made from the
        // wrong source shows up. Point 3, for example, is (3, 9, 2) and has the weight 103.
        points.emplace_back(static_cast<Real>(i), static_cast<Real>(i * i), static_cast<Real>(1 + (i % 2)));
        weights.push_back(static_cast<Real>(100 + i));
    }
    PolygonObjectPtr mesh = MakeMesh("Mesh", points, split.before);
    AddVertexMap(mesh.get(), "Weights", weights);
    command.runParameters.exportNormals = 1;

    ASSERT_TRUE(command.CalculateNormals(mesh.get(), prepared));
    // A copy, because the split replaces the stream's contents with a longer list and the old
    // values are needed for the comparison.
    std::vector<Vector> normalsBefore(Normals(prepared), Normals(prepared) + split.pointCount);
    ASSERT_TRUE(command.PrepareObjectForUVExport(mesh.get(), prepared));

    EXPECT_EQ(Describe(Polygons(mesh.get())), split.after);
    const LONG expectedCount = split.pointCount + static_cast<LONG>(split.sources.size());
    ASSERT_EQ(mesh->GetPointCount(), expectedCount);
    ASSERT_EQ(NormalCount(prepared), expectedCount);
    const std::vector<Real> values = VertexMapValues(mesh.get());
    ASSERT_EQ(values.size(), static_cast<size_t>(expectedCount));
    for (LONG i = 0; i < expectedCount; ++i) {
        // Old points are their own source, as a split leaves them where they were. With 4 points
        // and sources {2, 0}, point 4 must equal point 2 and point 5 must equal point 0.
        const LONG source = i < split.pointCount ? i : split.sources[i - split.pointCount];
        EXPECT_EQ(mesh->GetPointR()[i], points[source]) << "point " << i;
        EXPECT_EQ(Normals(prepared)[i], normalsBefore[source]) << "normal " << i;
        EXPECT_EQ(values[i], weights[source]) << "vertex map value " << i;
    }
}

// In the quad case the first polygon claims 0, 1 and 2, but not its d, 3. The second then turns a
// = 2 into 4, keeps b = 3 as a first use, and turns c = 0 into 5, which d takes over. The case
// names become parts of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VertexSplit,
    ::testing::Values(
        SplitCase{"CornersAAndBOnOnePoint", 3, {{0, 0, 1}}, "(0,3,1,1)", {0}},
        SplitCase{"PointInNoPolygonKeepsItsIndex", 4, {{0, 1, 2}}, "(0,1,2,2)", {}},
        // 5 + 3 - 1 = 7 points afterwards: more than the points before and
        // more than three per polygon.
        SplitCase{"OnePointTriangleAmongUnusedPoints", 5, {{0, 0, 0}}, "(0,5,6,6)", {0, 0}},
        // Corner d is never examined; after a split d follows c.
        SplitCase{"QuadCornerDIsNotExamined", 4, {{0, 1, 2, 3}, {2, 3, 0, 1}}, "(0,1,2,3)(4,3,5,5)", {2, 0}},
        SplitCase{"NewPointsInCornerOrder", 3, {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}},
                  "(0,1,2,2)(3,4,5,5)(6,7,8,8)", {2, 1, 0, 1, 0, 2}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(MeshPreparation, LargerTriangleWeighsMoreInASharedNormal)
{
    // Point 0 is shared by a triangle of area 2 in z = 0 (face normal +z)
    // and one of area 1 in x = 0 (face normal +x).
    PolygonObjectPtr mesh =
        MakeMesh("Corner", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 2}}, {{0, 1, 2}, {0, 3, 4}});
    ASSERT_TRUE(command.CalculateNormals(mesh.get(), prepared));
    const Vector n = Normals(prepared)[0];
    // The cross products are (0, 0, 4) and (2, 0, 0), twice the areas. Their sum (2, 0, 4) keeps
    // the ratio 2 when it is scaled to length 1; averaging unit face normals would give the ratio
    // 1.
    EXPECT_FLOAT_EQ(n.z / n.x, 2.0f);
    EXPECT_FLOAT_EQ(n.y, 0.0f);
    EXPECT_FLOAT_EQ(Len(n), 1.0f);
    ExpectVectorNear(Normals(prepared)[1], Vector(0, 0, 1));
    ExpectVectorNear(Normals(prepared)[4], Vector(1, 0, 0));
}

TEST_F(MeshPreparation, DegenerateTrianglesAndLonePointsAddNothing)
{
    // (0, 1, 2) is collinear; (0, 1, 3) lies in z = 0; point 4 is in no polygon.
    PolygonObjectPtr mesh =
        MakeMesh("Line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}, {0, 1, 3}});
    ASSERT_TRUE(command.CalculateNormals(mesh.get(), prepared));
    // The collinear triangle's cross product is zero, so points 0 and 1 take their normal from (0,
    // 1, 3) alone. Points 2 and 4 receive nothing and keep the zero vector: no division by a zero
    // length takes place, and a normal is not always of unit length.
    EXPECT_EQ(Normals(prepared)[0], Vector(0, 0, 1));
    EXPECT_EQ(Normals(prepared)[1], Vector(0, 0, 1));
    EXPECT_EQ(Normals(prepared)[2], Vector(0, 0, 0));
    EXPECT_EQ(Normals(prepared)[3], Vector(0, 0, 1));
    EXPECT_EQ(Normals(prepared)[4], Vector(0, 0, 0));
}

TEST_F(MeshPreparation, TexturesGoToTheCornersPoints)
{
    PolygonObjectPtr square = MakeSquare();
    const UVWStruct first{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}};
    const UVWStruct second{{0.5f, 0, 0}, {0.5f, 1, 0}, {0, 1, 0.25f}, {0, 1, 0.25f}};
    AddUVW(square.get(), {first, second});
    command.runParameters.exportUV = 1;

    // The split has to come before GetUVData. It gives the second triangle's corners a and b the
    // points 4 and 5, so their coordinates do not overwrite those of points 0 and 2.
    ASSERT_TRUE(command.PrepareObjectForUVExport(square.get(), prepared));
    // The caller owns the returned array, which is released with delete[]; hence the array form of
    // unique_ptr.
    std::unique_ptr<Vector[]> uv(command.GetUVData(square.get()));
    ASSERT_NE(uv, nullptr);
    // Triangles (0, 1, 2) and (4, 5, 3).
    EXPECT_EQ(uv[0], first.a);
    EXPECT_EQ(uv[1], first.b);
    EXPECT_EQ(uv[2], first.c);
    EXPECT_EQ(uv[4], second.a);
    EXPECT_EQ(uv[5], second.b);
    EXPECT_EQ(uv[3], second.c);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshPreparation, UnsplitSharedPointTakesTheLastCornerAndLonePointsStayZero)
{
    // Point 4 is in no polygon.
    PolygonObjectPtr square =
        MakeMesh("Square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}}, {{0, 1, 2}, {0, 2, 3}});
    AddUVW(square.get(), {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {3, 3, 3}}, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {6, 6, 6}}});
    std::unique_ptr<Vector[]> uv(command.GetUVData(square.get()));
    ASSERT_NE(uv, nullptr);
    // Polygons are walked in order and a later corner overwrites an earlier one. Point 0 first
    // gets (1, 1, 1) and then (4, 4, 4) from the second triangle's a; point 2 goes from (3, 3, 3)
    // to (5, 5, 5).
    EXPECT_EQ(uv[0], Vector(4, 4, 4));
    EXPECT_EQ(uv[1], Vector(2, 2, 2));
    EXPECT_EQ(uv[2], Vector(5, 5, 5));
    EXPECT_EQ(uv[3], Vector(6, 6, 6));
    EXPECT_EQ(uv[4], Vector(0, 0, 0));
}

TEST_F(MeshPreparation, MissingUVWTagIsReportedOnce)
{
    PolygonObjectPtr square = MakeSquare();
    square->SetName(String("Crate \"A\""));
    EXPECT_EQ(command.GetUVData(square.get()), nullptr);
    // Comparing the whole list also catches a message given twice. Quotes inside the object's name
    // appear as they are.
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"Object \"Crate \"A\"\" has no UVW tag.\nUV coordinates can't be exported."});
}

TEST_F(MeshPreparation, MaterialNameComesFromTheFirstTextureTag)
{
    MaterialPtr steel(BaseMaterial::Alloc());
    steel->SetName(String("Steel"));
    MaterialPtr wood(BaseMaterial::Alloc());
    wood->SetName(String("Wood"));
    PolygonObjectPtr square = MakeSquare();
    // Both tags are inserted in this order and the first one decides. The materials are declared
    // before the square, so they are destroyed after it and outlive the tags that refer to them.
    for (BaseMaterial* material : {steel.get(), wood.get()}) {
        TextureTag* tag = TextureTag::Alloc();
        tag->SetMaterial(material);
        square->InsertTag(tag);
    }
    EXPECT_EQ(command.GetMaterialName(square.get()), String("Steel"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshPreparation, TextureTagWithoutMaterialGivesAnEmptyNameSilently)
{
    PolygonObjectPtr square = MakeSquare();
    square->InsertTag(TextureTag::Alloc());
    // The result is the same empty name as with no tag at all; the two situations differ in the
    // message, which appears only when the tag is missing.
    EXPECT_EQ(command.GetMaterialName(square.get()), String());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MeshPreparation, MissingTextureTagIsReported)
{
    PolygonObjectPtr square = MakeSquare();
    EXPECT_EQ(command.GetMaterialName(square.get()), String());
    EXPECT_EQ(ui.messages,
              std::vector<std::string>{"Object \"Square\" has no texture tag.\nTexture name can't be exported."});
}

// A 2 x 2 grid of quads whose texture coordinate at every corner is the
// corner's (x, y) and whose vertex map holds x + 10 y.
PolygonObjectPtr MakeQuadGrid()
{
    std::vector<Vector> points;
    std::vector<Real> weights;
    for (int y = 0; y <= 2; ++y) {
        for (int x = 0; x <= 2; ++x) {
            points.emplace_back(static_cast<Real>(x), static_cast<Real>(y), 0);
            weights.push_back(static_cast<Real>(x + 10 * y));
        }
    }
    std::vector<CPolygon> quads;
    std::vector<UVWStruct> records;
    auto uvOf = [&](LONG index) { return Vector(points[index].x, points[index].y, 0); };
    for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 2; ++x) {
            // Points are numbered row by row, three to a row. The quad at x = 1, y = 1 starts at a
            // = 1 * 3 + 1 = 4 and has the corners 4, 5, 8, 7, counterclockwise, so its normal is
            // +z.
            const LONG a = y * 3 + x;
            const CPolygon quad(a, a + 1, a + 4, a + 3);
            quads.push_back(quad);
            records.push_back({uvOf(quad.a), uvOf(quad.b), uvOf(quad.c), uvOf(quad.d)});
        }
    }
    PolygonObjectPtr grid = MakeMesh("Grid", points, quads);
    AddUVW(grid.get(), records);
    AddVertexMap(grid.get(), "Weights", weights);
    return grid;
}

TEST_F(MeshPreparation, QuadGridThroughTheHostsTriangulation)
{
    BaseDocument* document = BaseDocument::Alloc();
    PolygonObjectPtr grid = MakeQuadGrid();
    command.runParameters.exportNormals = 1;
    command.runParameters.exportUV = 1;

    EXPECT_NE(command.TriangulateObject(document, grid.get()), 0);
    ASSERT_EQ(grid->GetPolygonCount(), 8);
    for (const CPolygon& triangle : Polygons(grid.get()))
        EXPECT_EQ(triangle.d, triangle.c);
    // The host's triangulation must divide the UVW records along with the polygons: 4 quads and 4
    // records become 8 of each. GetUVData pairs the two by index.
    ASSERT_EQ(static_cast<VariableTag*>(grid->GetTag(Tuvw))->GetDataCount(), 8);

    ASSERT_TRUE(command.CalculateNormals(grid.get(), prepared));
    ASSERT_TRUE(command.PrepareObjectForUVExport(grid.get(), prepared));
    std::unique_ptr<Vector[]> uv(command.GetUVData(grid.get()));
    ASSERT_NE(uv, nullptr);

    // Every corner owns its point, which carries that corner's data.
    ASSERT_EQ(grid->GetPointCount(), 24);
    // 8 triangles with 3 corners each give 24 points. Counting the uses shows that none is shared
    // and none is left over, which the point count alone would not prove.
    std::vector<int> uses(24, 0);
    for (const CPolygon& triangle : Polygons(grid.get()))
        for (LONG corner : {triangle.a, triangle.b, triangle.c})
            ++uses[corner];
    const std::vector<Real> weights = VertexMapValues(grid.get());
    for (LONG i = 0; i < 24; ++i) {
        const Vector& p = grid->GetPointR()[i];
        EXPECT_EQ(uses[i], 1) << "point " << i;
        // Coordinates and weights were derived from the position, so each point can be checked
        // against itself, whichever diagonal the triangulation chose.
        EXPECT_EQ(uv[i], Vector(p.x, p.y, 0)) << "point " << i;
        EXPECT_EQ(weights[i], p.x + 10 * p.y) << "point " << i;
        EXPECT_EQ(Normals(prepared)[i], Vector(0, 0, 1)) << "point " << i;
    }
    BaseDocument::Free(document);
}

// PrepareMesh runs the stages the options ask for on a copy, in order, and
// hands their results over in the record; the object itself stays as it was.
TEST_F(MeshPreparation, PrepareMeshRunsTheChosenStagesOnACopy)
{
    struct Case {
        const char* name;
        bool all;  // normals, texture coordinates and material name, or none
        // The quad has 4 points. With the options on, the split adds one for each of the two
        // corners on the diagonal, which makes 6 and a splitCount of 2.
        LONG pointCount;
    };
    MaterialPtr steel(BaseMaterial::Alloc());
    steel->SetName(String("Steel"));
    for (const Case& c : {Case{"options off", false, 4}, Case{"options on", true, 6}}) {
        SCOPED_TRACE(c.name);
        PolygonObjectPtr square = MakeMesh("Square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
        AddUVW(square.get(), {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}});
        TextureTag* texture = TextureTag::Alloc();
        texture->SetMaterial(steel.get());
        square->InsertTag(texture);
        command.runParameters.exportNormals = c.all;
        command.runParameters.exportUV = c.all;
        command.runParameters.includeMaterialName = c.all;

        const PreparedMesh result = command.PrepareMesh(SubmeshSource{square.get(), Matrix(), false, -1}, nullptr, nullptr);

        ASSERT_NE(result.copy, nullptr);
        EXPECT_TRUE(result.complete);
        EXPECT_FALSE(result.lackedMemory);
        // The quad is triangulated in both cases; the options decide whether its two triangles
        // share points.
        EXPECT_EQ(Describe(Polygons(result.copy)), c.all ? "(0,1,2,2)(4,5,3,3)" : "(0,1,2,2)(0,2,3,3)");
        EXPECT_EQ(result.copy->GetPointCount(), c.pointCount);
        EXPECT_EQ(Normals(result) != nullptr, c.all);
        EXPECT_EQ(NormalCount(result), c.all ? c.pointCount : 0);
        EXPECT_EQ(Texcoords(result) != nullptr, c.all);
        EXPECT_EQ(result.splitCount, c.all ? 2 : 0);
        EXPECT_EQ(result.material, String(c.all ? "Steel" : ""));
        EXPECT_EQ(Describe(Polygons(square.get())), "(0,1,2,3)") << "the object itself is not changed";
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(MeshPreparation, PrepareMeshGivesNoSubmeshForOtherObjects)
{
    BaseObject* light = BaseObject::Alloc(Olight);
    const PreparedMesh result = command.PrepareMesh(SubmeshSource{light, Matrix(), false, -1}, nullptr, nullptr);
    // A null copy alone does not mean failure. It comes with complete set and lackedMemory clear,
    // so a caller can tell an object with nothing to write from one that could not be prepared.
    EXPECT_EQ(result.copy, nullptr);
    EXPECT_TRUE(result.complete);
    EXPECT_FALSE(result.lackedMemory);
    BaseObject::Free(light);
}

// A placement moves the points and keeps every normal the unit normal of
// its placed face, seen from the front: the normals turn by the inverse
// transpose, and a mirroring placement winds the triangles the other way.
TEST_F(MeshPreparation, PlacementKeepsNormalsOnTheFrontOfThePlacedFaces)
{
    struct Case {
        const char* name;
        Vector x, y, z;
        // Expected where the determinant of the three axes is negative. The last case has (0, 0,
        // 3) . ((1, 1, 0) x (0, -2, 0)) = -6; the uneven scale has 1 * 2 * 0.5 = 1 and keeps its
        // winding.
        bool rewound;
    };
    const Case cases[] = {
        {"turned", Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1), false},
        {"scaled unevenly", Vector(1, 0, 0), Vector(0, 2, 0), Vector(0, 0, 0.5f), false},
        {"mirrored", Vector(-1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), true},
        {"mirrored, turned and sheared", Vector(0, 0, 3), Vector(1, 1, 0), Vector(0, -2, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A slanted triangle, so that uneven scale turns its normal.
        PolygonObjectPtr triangle = MakeMesh("Slant", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {{0, 1, 2}});
        PreparedMesh mesh;
        ASSERT_TRUE(command.CalculateNormals(triangle.get(), mesh));
        Matrix placement;
        placement.off = Vector(5, -1, 2);
        placement.v1 = c.x;
        placement.v2 = c.y;
        placement.v3 = c.z;

        PlaceSubmesh(triangle.get(), mesh, placement);

        // Rewinding exchanges b and c, and d follows the new c.
        EXPECT_EQ(Describe(Polygons(triangle.get())), c.rewound ? "(0,2,1,1)" : "(0,1,2,2)");
        const Vector* p = triangle->GetPointR();
        EXPECT_EQ(p[0], placement.off);
        EXPECT_EQ(p[2], placement.off + c.y + c.z);
        const CPolygon& face = triangle->GetPolygonR()[0];
        // The operator % is the cross product. For the uneven scale the placed edges are (1, 0, 0)
        // and (0, 2, 0.5), so the front is (0, -0.5, 2). Moving the old normal (0, -1, 1) like a
        // point would give (0, -2, 0.5), which no longer stands on the face.
        const Vector front = (p[face.b] - p[face.a]) % (p[face.c] - p[face.a]);
        for (LONG i = 0; i < 3; ++i)
            ExpectVectorNear(Normals(mesh)[i], front / Len(front));
    }
}

// Each operation meets a failed first allocation, says so and leaves the
// object as it was.
struct AllocationCase {
    const char* name;
    // Returns true when the operation succeeded or left a result behind, so the test expects
    // false. A plain function pointer is enough, as the lambdas capture nothing.
    bool (*run)(Umbrix& command, PolygonObject* object, PreparedMesh& prepared);
};

class PreparationOutOfMemory : public MeshPreparation, public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(PreparationOutOfMemory, GivesUpOnTheObjectWithAMessage)
{
    PolygonObjectPtr square = MakeSquare();
    square->SetName(String("Big"));
    // The records' contents do not matter, but the tag has to be there: without it GetUVData would
    // report the missing tag and not the lack of memory.
    AddUVW(square.get(), {{}, {}});
    // Armed after the object is complete, so that the failing allocation belongs to the operation
    // under test and not to the setup.
    host::FailNth(host::Fault::allocation, 1);

    EXPECT_FALSE(GetParam().run(command, square.get(), prepared));

    EXPECT_EQ(ui.messages, std::vector<std::string>{"Object \"Big\" is too large: out of memory."});
    EXPECT_EQ(square->GetPointCount(), 4);
    EXPECT_EQ(Describe(Polygons(square.get())), "(0,1,2,2)(0,2,3,3)");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PreparationOutOfMemory,
    ::testing::Values(
        AllocationCase{"CalculateNormals",
                       [](Umbrix& command, PolygonObject* object, PreparedMesh& prepared) {
                           const bool done = command.CalculateNormals(object, prepared);
                           // A failed calculation must also leave no normals and a count of 0;
                           // otherwise a later stage could take a half-filled stream for a result.
                           return done || Normals(prepared) != nullptr || NormalCount(prepared) != 0;
                       }},
        AllocationCase{"PrepareObjectForUVExport",
                       [](Umbrix& command, PolygonObject* object, PreparedMesh& prepared) {
                           return command.PrepareObjectForUVExport(object, prepared);
                       }},
        AllocationCase{"GetUVData",
                       [](Umbrix& command, PolygonObject* object, PreparedMesh&) {
                           Vector* uv = command.GetUVData(object);
                           delete[] uv;
                           return uv != nullptr;
                       }}),
    [](const ::testing::TestParamInfo<AllocationCase>& info) { return std::string(info.param.name); });

}  // namespace
