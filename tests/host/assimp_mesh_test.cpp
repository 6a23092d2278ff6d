// Conversion of hand-built assimp meshes into polygon objects: welding by
// position and skin weights, normals per corner, quads kept, larger
// polygons fanned, lines and points left out.
#include <gtest/gtest.h>

#include <assimp/mesh.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "assimp_mesh.h"
#include "c4d.h"

namespace {

// A mesh of the given vertices and faces; assimp's destructor releases them.
std::unique_ptr<aiMesh> MakeMesh(const std::vector<aiVector3D>& vertices,
                                 const std::vector<std::vector<unsigned>>& faces, bool withUv = false)
{
    // The arrays are allocated with new[] and handed to the mesh, matching the delete[] in
    // assimp's destructors. A caller may add further arrays, such as normals or colours, in the
    // same way.
    auto mesh = std::make_unique<aiMesh>();
    mesh->mNumVertices = static_cast<unsigned>(vertices.size());
    mesh->mVertices = new aiVector3D[vertices.size()];
    std::copy(vertices.begin(), vertices.end(), mesh->mVertices);
    if (withUv) {
        mesh->mTextureCoords[0] = new aiVector3D[vertices.size()];
        mesh->mNumUVComponents[0] = 2;
        // Vertex v gets the coordinates (v, 10 + v), so a converted UV tells which vertex it came
        // from. Vertex 3, for example, has (3, 13), which the tests expect as (3, -12) once v is
        // turned to 1 - v.
        for (unsigned v = 0; v < vertices.size(); ++v)
            mesh->mTextureCoords[0][v] = aiVector3D(static_cast<float>(v), 10.0f + v, 0);
    }
    mesh->mNumFaces = static_cast<unsigned>(faces.size());
    mesh->mFaces = new aiFace[faces.size()];
    for (std::size_t f = 0; f < faces.size(); ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(faces[f].size());
        mesh->mFaces[f].mIndices = new unsigned[faces[f].size()];
        std::copy(faces[f].begin(), faces[f].end(), mesh->mFaces[f].mIndices);
    }
    return mesh;
}

// Appends a bone by building a pointer array one longer, copying the old pointers and deleting
// just the old array, since the bones themselves live on in the new one. For the first bone the
// old array is null and empty, which both the copy and the delete accept. The mesh owns the new
// bone.
void AddBone(aiMesh* mesh, const char* name, const std::vector<std::pair<unsigned, float>>& weights)
{
    auto** bones = new aiBone*[mesh->mNumBones + 1];
    std::copy(mesh->mBones, mesh->mBones + mesh->mNumBones, bones);
    delete[] mesh->mBones;
    mesh->mBones = bones;
    aiBone* bone = new aiBone;
    bone->mName = aiString(name);
    bone->mNumWeights = static_cast<unsigned>(weights.size());
    bone->mWeights = new aiVertexWeight[weights.size()];
    for (std::size_t i = 0; i < weights.size(); ++i)
        bone->mWeights[i] = aiVertexWeight(weights[i].first, weights[i].second);
    // The count is raised in the same step that uses its old value as the index, so the new bone
    // lands in the last slot.
    mesh->mBones[mesh->mNumBones++] = bone;
}

// The cast is unchecked and the pointer stays owned by the converted mesh, so it must not outlive
// it. Tests assert that the object exists before they use the result.
PolygonObject* AsPolygons(const host::ConvertedMesh& converted)
{
    return static_cast<PolygonObject*>(converted.object.get());
}

// Lists the four point indices of a polygon in corner order. A triangle shows up with its last
// index repeated, as in {0, 1, 2, 2}.
std::vector<std::vector<LONG>> PolygonsOf(const PolygonObject& object)
{
    std::vector<std::vector<LONG>> polygons;
    for (LONG i = 0; i < object.GetPolygonCount(); ++i) {
        const CPolygon& p = object.GetPolygonR()[i];
        polygons.push_back({p.a, p.b, p.c, p.d});
    }
    return polygons;
}

// The corners run counter-clockwise seen from +z, so a face built from them in this order has the
// normal (0, 0, 1).
const aiVector3D kSquare[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(AssimpMesh, WeldsVerticesOfOnePositionAndKeepsTheirCornersUvs)
{
    // Two triangles of a square, split along the diagonal as a UV seam would split it; -0 meets 0.
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], {-0.0f, 0, 0}, {1, 1, -0.0f}, kSquare[3]},
                         {{0, 1, 2}, {3, 4, 5}}, true);
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(), &error);
    ASSERT_TRUE(converted.object) << error;
    const PolygonObject& object = *AsPolygons(converted);
    EXPECT_EQ(object.GetPointCount(), 4);
    // The second triangle's vertices 3, 4 and 5 become points 0, 2 and 3. Points are numbered in
    // the order their positions first appear, so vertex 5, the first at its place, takes the next
    // free number, 3.
    EXPECT_EQ(PolygonsOf(object), (std::vector<std::vector<LONG>>{{0, 1, 2, 2}, {0, 2, 3, 3}}));
    EXPECT_EQ(converted.pointOfVertex, (std::vector<LONG>{0, 1, 2, 0, 2, 3}));
    const auto* uvw = static_cast<UVWTag*>(object.GetTag(Tuvw));
    ASSERT_NE(uvw, nullptr);
    const UVWStruct second = uvw->Get(1);
    // The seam's own coordinates, not those of vertex 0, v running down the image: 1 - v.
    EXPECT_EQ(second.a, Vector(3, -12, 0));
    EXPECT_EQ(second.b, Vector(4, -13, 0));
    // A triangle repeats its third corner in the UV record just as it does in the polygon.
    EXPECT_EQ(second.d, second.c);
}

TEST(AssimpMesh, KeepsVerticesApartThatTheSkinWeightsDifferently)
{
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], kSquare[0], kSquare[2], kSquare[3]},
                         {{0, 1, 2}, {3, 4, 5}});
    // Vertices 0 and 3 share a position, but the first hangs wholly on A and the second wholly on
    // B; one point could not follow both. Vertices 2 and 4 are split half and half between the two
    // bones. That leaves five points for six vertices, and vertex 5 becomes point 4.
    AddBone(mesh.get(), "A", {{0, 1.0f}, {1, 1.0f}, {2, 0.5f}, {4, 0.5f}, {5, 1.0f}});
    AddBone(mesh.get(), "B", {{2, 0.5f}, {3, 1.0f}, {4, 0.5f}});
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(), &error);
    ASSERT_TRUE(converted.object) << error;
    // Vertices 2 and 4 weigh alike and become one point; 0 and 3 do not.
    EXPECT_EQ(converted.pointOfVertex, (std::vector<LONG>{0, 1, 2, 3, 2, 4}));
}

TEST(AssimpMesh, KeepsEachCornersNormalInANormalTag)
{
    // A hard edge along the diagonal: each triangle's vertices carry its own normal.
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], kSquare[0], kSquare[2], kSquare[3], {2, 0, 0}, {3, 0, 0}},
                         {{0, 1, 2}, {3, 4, 5}, {1, 6, 7, 2}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first three normals have length 2 to show the scaling, and the next three tilt so that
    // the triangles differ along their shared edge. Vertices 6 and 7 carry unusable normals, a NaN
    // and a zero. The list must not be longer than the vertex count, which is 8 here.
    mesh->mNormals = new aiVector3D[mesh->mNumVertices]{{0, 0, 2}, {0, 0, 2}, {0, 0, 2}, {0, 0.6f, 0.8f},
                                                        {0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}, {nan, nan, nan}, {0, 0, 0}};
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(), &error);
    ASSERT_TRUE(converted.object) << error;
    const auto* normals = static_cast<NormalTag*>(AsPolygons(converted)->GetTag(Tnormal));
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(normals->GetDataCount(), 3);
    EXPECT_EQ(normals->Get(0).a, Vector(0, 0, 1)) << "scaled to unit length";
    EXPECT_EQ(normals->Get(1).a, Vector(0, 0.6f, 0.8f)) << "the welded point keeps each corner's normal";
    EXPECT_EQ(normals->Get(1).d, Vector(0, 0.6f, 0.8f));
    // The quad's corners are vertices 1, 6, 7 and 2. Corners b and c thus get the two unusable
    // normals and fall back to the face's, while corner a keeps the one from its vertex.
    const NormalStruct quad = normals->Get(2);
    EXPECT_EQ(quad.a, Vector(0, 0, 1));
    EXPECT_EQ(quad.b, Vector(0, 0, 1)) << "no normal that is a number: the face normal";
    EXPECT_EQ(quad.c, Vector(0, 0, 1)) << "a zero normal: the face normal";

    auto bare = MakeMesh({kSquare[0], kSquare[1], kSquare[2]}, {{0, 1, 2}});
    const host::ConvertedMesh withoutNormals = host::ConvertMesh(*bare, host::GeometryBake(), &error);
    ASSERT_TRUE(withoutNormals.object) << error;
    EXPECT_EQ(withoutNormals.object->GetTag(Tnormal), nullptr) << "a file without normals gives no normal tag";
}

// A placement baked into the mesh: points through it, normals through its
// inverse transpose (of unit length), and with a mirror each polygon wound
// the other way from its first corner, its corners' records with it.
TEST(AssimpMesh, BakedPlacementMovesPointsTurnsNormalsAndRewindsMirroredPolygons)
{
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], kSquare[3], {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}}, true);
    // The last normal is slanted on purpose: the placement itself would turn (1, 1, 0) into (-1,
    // 2, 0), its inverse transpose into (-1, 0.5, 0). A normal along z would come out the same by
    // either way.
    mesh->mNormals = new aiVector3D[mesh->mNumVertices]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 1, 0}};
    // x mirrored, y stretched by 2, moved by (10, 0, 0).
    const host::DMatrix placement(-1, 0, 0, 10, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(placement), &error);
    ASSERT_TRUE(converted.object) << error;
    const PolygonObject& object = *AsPolygons(converted);
    const std::vector<Vector> points(object.GetPointR(), object.GetPointR() + object.GetPointCount());
    // Each point is (10 - x, 2y, z): vertex 2 at (1, 1, 0) becomes (9, 2, 0), and vertex 4 at (2,
    // 0, 0) becomes (8, 0, 0).
    EXPECT_EQ(points, (std::vector<Vector>{{10, 0, 0}, {9, 0, 0}, {9, 2, 0}, {10, 2, 0}, {8, 0, 0}}));
    // No two vertices share a position, so point and vertex numbers agree. The first corner stays
    // and the others reverse: 0, 1, 2, 3 becomes 0, 3, 2, 1, and the triangle 1, 4, 2 becomes 1,
    // 2, 4 with its last corner repeated.
    EXPECT_EQ(PolygonsOf(object), (std::vector<std::vector<LONG>>{{0, 3, 2, 1}, {1, 2, 4, 4}}));
    const auto* uvw = static_cast<UVWTag*>(object.GetTag(Tuvw));
    ASSERT_NE(uvw, nullptr);
    EXPECT_EQ(uvw->Get(0).b, Vector(3, 1 - 13.0f, 0)) << "vertex 3's coordinates go with its corner";
    EXPECT_EQ(uvw->Get(1).c, Vector(4, 1 - 14.0f, 0));
    const auto* normals = static_cast<NormalTag*>(object.GetTag(Tnormal));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->Get(0).a, Vector(0, 0, 1));
    // (1, 1, 0) through the inverse transpose: (-1, 0.5, 0), of unit length
    // (as precise as the tag keeps normals).
    const Vector turned = normals->Get(1).c;
    EXPECT_NEAR(turned.x, -1 / std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(turned.y, 0.5f / std::sqrt(1.25f), 1e-4f);
    EXPECT_EQ(turned.z, 0);
}

// Every UV set a UVW tag in set order, each v turned; the first colour set
// a vertex colour tag, alpha and all; the corners of a mirrored polygon take
// their values with them.
TEST(AssimpMesh, KeepsEveryUvSetInOrderAndTheFirstColourSet)
{
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}, {{0, 1, 2, 3}}, true);
    mesh->mTextureCoords[1] = new aiVector3D[4]{{0.5f, 0, 0}, {0.5f, 0.25f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.75f, 0}};
    mesh->mNumUVComponents[1] = 2;
    // Vertex 3 goes beyond 1 to reveal clamping, and the alphas differ between vertices to reveal
    // a lost or mixed-up alpha. The second colour set below is there to show that it yields no
    // tag.
    mesh->mColors[0] = new aiColor4D[4]{{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, 0, 1, 0}, {2, 2, 2, 1}};
    mesh->mColors[1] = new aiColor4D[4]{};
    const host::DMatrix mirror(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    for (const bool mirrored : {false, true}) {
        std::string error;
        const host::ConvertedMesh converted =
            host::ConvertMesh(*mesh, mirrored ? host::GeometryBake(mirror) : host::GeometryBake(), &error);
        ASSERT_TRUE(converted.object) << error;
        const PolygonObject& object = *AsPolygons(converted);
        const auto* first = static_cast<UVWTag*>(object.GetTag(Tuvw, 0));
        const auto* second = static_cast<UVWTag*>(object.GetTag(Tuvw, 1));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(object.GetTag(Tuvw, 2), nullptr);
        const auto* colours = static_cast<VertexColorTag*>(object.GetTag(Tvertexcolor));
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(object.GetTag(Tvertexcolor, 1), nullptr) << "one colour set";
        // Unmirrored a, b, c, d are vertices 0 to 3; mirrored a, d, c, b.
        const unsigned b = mirrored ? 3 : 1;
        // Corner b is vertex 1 unmirrored, giving (1, -10, 0), and vertex 3 mirrored, giving (3,
        // -12, 0). Corners a and c are vertices 0 and 2 in both windings, so the checks on them
        // need no case.
        EXPECT_EQ(first->Get(0).b, Vector(static_cast<Real>(b), 1 - (10.0f + b), 0));
        EXPECT_EQ(second->Get(0).a, Vector(0.5f, 1, 0));
        EXPECT_EQ(second->Get(0).b, Vector(0.5f, 1 - 0.25f * b, 0)) << "mirrored " << mirrored;
        const VertexColorStruct corners = colours->Get(0);
        EXPECT_EQ(corners.a.r, 1);
        EXPECT_EQ(corners.c.b, 1);
        EXPECT_EQ(corners.c.a, 0) << "alpha as the file gives it";
        EXPECT_EQ(corners.b.r, mirrored ? 2 : 0) << "not clamped";
        EXPECT_EQ(corners.b.a, mirrored ? 1 : 0.5f);
    }
}

// A broken further UV set or colour set: which sets a square of three UV
// sets and colours keeps, by the UVW tags' sources in tag order (-1 for
// zeros holding a set's place), and the notes.
struct LeftOutCase {
    const char* what;
    std::vector<unsigned> brokenUvSets;  // a NaN at vertex 2 of each
    bool brokenColours;
    std::vector<int> tagSources;
    bool keepsColours;
    std::vector<std::string> notes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of a dump of the struct's bytes.
void PrintTo(const LeftOutCase& c, std::ostream* out) { *out << c.what; }

class AssimpSetsLeftOut : public testing::TestWithParam<LeftOutCase> {};

TEST_P(AssimpSetsLeftOut, KeepTheOtherSetsAtTheirNumbers)
{
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    auto mesh = MakeMesh({kSquare[0], kSquare[1], kSquare[2], kSquare[3]}, {{0, 1, 2, 3}});
    // Set n has u = 10 * (n + 1) at every vertex, so the sets carry 10, 20 and 30 and can be
    // recognised after conversion. As u is not zero, a real set can't be mistaken for one filled
    // with zeros.
    for (unsigned set = 0; set < 3; ++set) {
        mesh->mTextureCoords[set] = new aiVector3D[4];
        mesh->mNumUVComponents[set] = 2;
        for (unsigned v = 0; v < 4; ++v)
            mesh->mTextureCoords[set][v] = aiVector3D(10.0f * (set + 1), 0.5f, 0);
    }
    mesh->mColors[0] = new aiColor4D[4]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (const unsigned set : GetParam().brokenUvSets)
        mesh->mTextureCoords[set][2].x = kNan;
    if (GetParam().brokenColours)
        mesh->mColors[0][2].a = kNan;

    // The faulty sets are found before the conversion, and the same result goes into both the
    // notes and ConvertMesh, so what is reported and what is dropped agree.
    const host::VertexSetsLeftOut leftOut = host::SetsToLeaveOut(*mesh);
    std::vector<std::string> notes;
    for (const host::SetLeftOut& set : leftOut.sets)
        notes.push_back(host::LeftOutNote("mesh \"Square\"", set, leftOut, *mesh));
    EXPECT_EQ(notes, GetParam().notes);
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(), &error, leftOut);
    ASSERT_TRUE(converted.object) << error;
    const PolygonObject& object = *AsPolygons(converted);
    std::vector<int> sources;
    // Walks the UVW tags until GetTag returns null for an index past the last one.
    for (LONG i = 0; const auto* tag = static_cast<UVWTag*>(object.GetTag(Tuvw, i)); ++i) {
        // Corner c is vertex 2, the one that gets the NaN, so a broken set that slipped through
        // would show here. A u of 30 gives 30 / 10 - 1 = set 2, and a zero vector gives -1.
        const Vector corner = tag->Get(0).c;
        sources.push_back(corner == Vector() ? -1 : static_cast<int>(corner.x / 10) - 1);
    }
    EXPECT_EQ(sources, GetParam().tagSources);
    EXPECT_EQ(object.GetTag(Tvertexcolor) != nullptr, GetParam().keepsColours);
}

// Zeros are needed just where a kept set follows a broken one: breaking set 1 alone gives {0, -1,
// 2}, while breaking 1 and 2 gives {0}, as nothing after them has a number to preserve.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssimpSetsLeftOut,
    testing::Values(
        LeftOutCase{"none", {}, false, {0, 1, 2}, true, {}},
        LeftOutCase{"last set", {2}, false, {0, 1}, true,
                    {"mesh \"Square\": UV set 2 is not finite at vertex 2 (nan, 0.5, 0) and is left out"}},
        LeftOutCase{"middle set",
                    {1},
                    false,
                    {0, -1, 2},
                    true,
                    {"mesh \"Square\": UV set 1 is not finite at vertex 2 (nan, 0.5, 0) and is left out (zeros hold "
                     "its place, so that the later sets keep theirs)"}},
        LeftOutCase{"both further sets",
                    {1, 2},
                    false,
                    {0},
                    true,
                    {"mesh \"Square\": UV set 1 is not finite at vertex 2 (nan, 0.5, 0) and is left out",
                     "mesh \"Square\": UV set 2 is not finite at vertex 2 (nan, 0.5, 0) and is left out"}},
        LeftOutCase{"colours", {}, true, {0, 1, 2}, false,
                    {"mesh \"Square\": the vertex colours are not finite at vertex 2 (0, 0, 1, nan) and are left "
                     "out"}}),
    [](const testing::TestParamInfo<LeftOutCase>& info) {
        // GoogleTest does not accept spaces in parameter names, so they become underscores: "last
        // set" turns into "last_set". The names must stay distinct after this replacement. The
        // cast keeps isalnum defined for negative char values.
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

struct FaceCase {
    const char* what;
    std::vector<std::vector<unsigned>> faces;
    std::vector<std::vector<LONG>> polygons;
    unsigned skipped;
};

class AssimpFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(AssimpFaces, BecomeTheHostsPolygons)
{
    // The six positions are distinct, so nothing is welded and the expected polygons can be
    // written with the file's vertex numbers.
    const std::vector<aiVector3D> ring{{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {2, 2, 0}, {0, 2, 0}, {-1, 1, 0}};
    auto mesh = MakeMesh(ring, GetParam().faces, true);
    std::string error;
    const host::ConvertedMesh converted = host::ConvertMesh(*mesh, host::GeometryBake(), &error);
    ASSERT_TRUE(converted.object) << error;
    EXPECT_EQ(PolygonsOf(*AsPolygons(converted)), GetParam().polygons);
    EXPECT_EQ(converted.skippedPrimitives, GetParam().skipped);
    const auto* uvw = static_cast<UVWTag*>(AsPolygons(converted)->GetTag(Tuvw));
    ASSERT_NE(uvw, nullptr);
    // The UV records must match the polygons made, not the faces read: the hexagon needs four, and
    // the mesh with a line, a point and a triangle needs one.
    EXPECT_EQ(uvw->GetDataCount(), static_cast<LONG>(GetParam().polygons.size()));
}

// A fan from the first corner makes n - 2 triangles, so the hexagon gives four that share vertex
// 0. The line and the point yield no polygon but are counted as skipped, hence the 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssimpFaces,
    testing::Values(FaceCase{"quad", {{0, 1, 3, 4}}, {{0, 1, 3, 4}}, 0},
                    FaceCase{"hexagon", {{0, 1, 2, 3, 4, 5}}, {{0, 1, 2, 2}, {0, 2, 3, 3}, {0, 3, 4, 4}, {0, 4, 5, 5}}, 0},
                    FaceCase{"line and point", {{0, 1}, {2}, {0, 1, 2}}, {{0, 1, 2, 2}}, 2}),
    [](const testing::TestParamInfo<FaceCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
