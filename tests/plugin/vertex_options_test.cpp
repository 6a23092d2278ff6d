// The options "Share identical vertices", "Keep hard edges" and "Keep bone
// names". Off, every file is the one written before them, byte for byte.
// On, OGRE renders the same geometry (each corner's position, normal and
// texture coordinate, each vertex's weights) as with the option off, a
// shared mesh has exactly its distinct vertices, hard edges follow the
// object's phong angle or normal tag, and OGRE finds bones by their names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <OgreBone.h>
#include <OgreMatrix3.h>
#include <OgreSubMesh.h>

#include "document_files.h"
#include "export_checks.h"
#include "command/exportable.h"
#include "exporter.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using ogre_support::RenderedCorner;
using testing_support::FirstDifference;
using testing_support::ReadFile;

const std::string kFixtures = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/";
constexpr float kFaceNormalTolerance = 1e-5f;

struct VertexOptions {
    bool share = false;
    bool hardEdges = false;
};

class VertexOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        command.runParameters.exportNormals = 1;
        command.runParameters.animationName = "Move";
        command.runParameters.endFrame = 4;
    }

    void Apply(const VertexOptions& options)
    {
        command.runParameters.shareVertices = options.share ? 1 : 0;
        command.runParameters.keepHardEdges = options.hardEdges ? 1 : 0;
    }

    // Writes the mesh file of `object` as `fileName`; its text.
    std::string WriteMesh(BaseObject* object, BaseDocument* doc, const std::string& fileName)
    {
        const std::string path = folder / fileName;
        Filename name(path.c_str());
        EXPECT_EQ(command.WriteMeshXMLFile(object, doc, &name), WriteOutcome::written) << fileName;
        for (const std::string& problem : testing_support::MeshProblems(path))
            ADD_FAILURE() << problem;
        return ReadFile(path);
    }

    std::string WriteSkeleton(BaseObject* object, BaseDocument* doc, const std::string& fileName)
    {
        const std::string path = folder / fileName;
        Filename name(path.c_str());
        EXPECT_EQ(command.WriteSkeletonXMLFile(object, doc, &name), WriteOutcome::written) << fileName;
        for (const std::string& problem : testing_support::SkeletonProblems(path))
            ADD_FAILURE() << problem;
        return ReadFile(path);
    }

    // Converts a written file with OgreXMLConverter; the binary's path.
    std::string Converted(const std::string& fileName) { return ogre_support::ConvertedBinary(folder / fileName); }

    // The mesh of `object` written with `options`, as OGRE loads it.
    Ogre::MeshPtr Exported(BaseObject* object, BaseDocument* doc, const VertexOptions& options,
                           const std::string& fileName)
    {
        Apply(options);
        WriteMesh(object, doc, fileName);
        std::string error;
        Ogre::MeshPtr mesh = ogre_support::LoadMesh(Converted(fileName), &error);
        EXPECT_TRUE(mesh) << error;
        return mesh;
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
};

LONG VertexCount(const Ogre::Mesh& mesh)
{
    LONG count = 0;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s)
        count += static_cast<LONG>(mesh.getSubMesh(s)->vertexData->vertexCount);
    return count;
}

// The unit normal of each triangle, from the corners' positions.
void ExpectFaceNormals(const std::vector<RenderedCorner>& corners)
{
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        const Ogre::Vector3 face = (corners[t + 1].position - corners[t].position)
                                       .crossProduct(corners[t + 2].position - corners[t].position)
                                       .normalisedCopy();
        for (std::size_t k = t; k < t + 3; ++k)
            EXPECT_LT(corners[k].normal.distance(face), kFaceNormalTolerance) << "corner " << k;
    }
}

host::DocumentPtr FixtureScene()
{
    return testing_support::SceneFromJson(ReadFile(kFixtures + "hard_surface.json"));
}

// The crate of the fixture: a cube with a 30 degree phong angle, UVs, two
// bones' weights, and a child panel with a normal tag, placed mirrored,
// that shares the cube's material, so that the two are merged.
TEST_F(VertexOptionsTest, EveryOptionOffWritesTheFilesOfBefore)
{
    host::DocumentPtr doc = FixtureScene();
    ASSERT_TRUE(doc);
    BaseObject* crate = doc->GetFirstObject();
    command.runParameters.exportUV = 1;
    command.runParameters.exportSkeleton = 1;
    command.runParameters.includeMaterialName = 1;
    for (LONG keepBoneNames : {0, 1}) {
        SCOPED_TRACE(keepBoneNames ? "bone names kept" : "numbered bones");
        command.runParameters.keepBoneNames = keepBoneNames;
        // The bone assignments keep their numbers whatever the bones' names.
        EXPECT_EQ(FirstDifference(ReadFile(kFixtures + "hard_surface.mesh.xml"),
                                  WriteMesh(crate, doc.get(), "Crate.mesh.xml")),
                  "");
    }
    command.runParameters.keepBoneNames = 0;
    EXPECT_EQ(FirstDifference(ReadFile(kFixtures + "hard_surface.skeleton.xml"),
                              WriteSkeleton(crate, doc.get(), "Crate.skeleton.xml")),
              "");

    command.runParameters.exportUV = 0;
    command.runParameters.exportSkeleton = 0;
    command.runParameters.includeMaterialName = 0;
    EXPECT_EQ(FirstDifference(ReadFile(kFixtures + "hard_surface_normals.mesh.xml"),
                              WriteMesh(crate, doc.get(), "Crate.mesh.xml")),
              "");
}

// An object without phong or normal tag is smooth everywhere: hard edges
// change nothing, with the split of UV export and without it.
TEST_F(VertexOptionsTest, HardEdgesOfASmoothObjectWriteTheFilesOfBefore)
{
    host::DocumentPtr doc = host::MakeDemoDocument();
    ASSERT_TRUE(doc);
    command.runParameters.exportSkeleton = 1;
    for (BaseObject* object = doc->GetFirstObject(); object != nullptr; object = object->GetNext()) {
        if (!IsExportable(object))
            continue;
        for (LONG uv : {0, 1}) {
            SCOPED_TRACE(object->GetName().Utf8() + (uv ? " with UVs" : ""));
            command.runParameters.exportUV = uv;
            Apply({});
            const std::string before = WriteMesh(object, doc.get(), "Object.mesh.xml");
            Apply({false, true});
            EXPECT_EQ(FirstDifference(before, WriteMesh(object, doc.get(), "Object.mesh.xml")), "");
        }
    }
}

// Sharing changes how the corners find their vertices, never what OGRE
// draws, and hard edges change only the normals: for the fixture's
// merged, placed and mirrored submeshes with and without hard edges, the
// demo's skinned Body and its placed Props.
TEST_F(VertexOptionsTest, SharedVerticesRenderTheSameAndAreTheDistinctOnes)
{
    host::DocumentPtr fixture = FixtureScene(), demo = host::MakeDemoDocument();
    ASSERT_TRUE(fixture && demo);
    struct Case {
        const char* what;
        BaseDocument* doc;
        BaseObject* object;
        bool uv, hardEdges;
        LONG sharedVertices;  // -1: not checked beyond the distinct count
    };
    BaseObject* props = demo->GetFirstObject()->GetNext();
    const Case cases[] = {
        {"crate", fixture.get(), fixture->GetFirstObject(), true, false, -1},
        {"crate, hard edges", fixture.get(), fixture->GetFirstObject(), true, true, 28},
        {"crate without UVs, hard edges", fixture.get(), fixture->GetFirstObject(), false, true, 28},
        // 42 points, 240 corners, 63 distinct vertices.
        {"body", demo.get(), demo->GetFirstObject(), true, false, 63},
        {"body without UVs", demo.get(), demo->GetFirstObject(), false, false, 42},
        {"props", demo.get(), props, true, true, -1},
    };
    command.runParameters.exportSkeleton = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command.runParameters.exportUV = c.uv ? 1 : 0;
        command.runParameters.includeMaterialName = 1;
        Ogre::MeshPtr plain = Exported(c.object, c.doc, {}, "plain.mesh.xml");
        Ogre::MeshPtr unshared = Exported(c.object, c.doc, {false, c.hardEdges}, "unshared.mesh.xml");
        Ogre::MeshPtr shared = Exported(c.object, c.doc, {true, c.hardEdges}, "shared.mesh.xml");
        ASSERT_TRUE(plain && unshared && shared);
        const std::vector<RenderedCorner> expected = ogre_support::RenderedCorners(*unshared);
        const std::vector<RenderedCorner> actual = ogre_support::RenderedCorners(*shared);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_TRUE(actual[i] == expected[i]) << "corner " << i;
        std::vector<RenderedCorner> withoutOptions = ogre_support::RenderedCorners(*plain);
        ASSERT_EQ(withoutOptions.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (c.hardEdges)
                withoutOptions[i].normal = expected[i].normal;
            ASSERT_TRUE(withoutOptions[i] == expected[i]) << "corner " << i;
        }
        EXPECT_EQ(static_cast<std::size_t>(VertexCount(*shared)), ogre_support::DistinctVertices(expected));
        if (c.sharedVertices >= 0) {
            EXPECT_EQ(VertexCount(*shared), c.sharedVertices);
        }
    }
}

const char* const kCubeScene = R"({"objects": [{"type": "polygon", "name": "Cube",
  "points": [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]],
  "polygons": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [2, 3, 7, 6], [1, 2, 6, 5], [0, 4, 7, 3]],
  "tags": [{"type": "phong", "angle": 0.5235988},
           {"type": "uvw", "uv": [[[0, 0], [0, 1], [1, 1], [1, 0]], [[1, 0], [2, 0], [2, 1], [1, 1]],
                                  [[2, 0], [3, 0], [3, 1], [2, 1]], [[3, 0], [4, 0], [4, 1], [3, 1]],
                                  [[0, 1], [1, 1], [1, 2], [0, 2]], [[1, 1], [2, 1], [2, 2], [1, 2]]]}]}]})";

// The fixture's panel carries a normal tag and is placed mirrored below
// the crate: with hard edges every corner has its point's normal from the
// tag, turned by the placement (the inverse transpose of its axes), on the
// side its face turns to after the winding was reversed.
TEST_F(VertexOptionsTest, HardEdgesTakeTheNormalTagTurnedByThePlacement)
{
    host::DocumentPtr doc = FixtureScene();
    ASSERT_TRUE(doc);
    BaseObject* crate = doc->GetFirstObject();
    auto* panel = static_cast<PolygonObject*>(crate->GetDown());
    const Matrix m = panel->GetMl();
    Ogre::Matrix3 axes;
    axes.FromAxes({m.v1.x, m.v1.y, m.v1.z}, {m.v2.x, m.v2.y, m.v2.z}, {m.v3.x, m.v3.y, m.v3.z});
    const Ogre::Matrix3 normalTurn = axes.Inverse().Transpose();
    const Ogre::Vector3 tagNormals[] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, 0.8f}, {0, 0, 1}};
    for (bool share : {false, true}) {
        SCOPED_TRACE(share ? "shared" : "split by normal");
        Ogre::MeshPtr mesh = Exported(crate, doc.get(), {share, true}, "Crate.mesh.xml");
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->getNumSubMeshes(), 2);
        std::vector<RenderedCorner> corners;
        for (const RenderedCorner& corner : ogre_support::RenderedCorners(*mesh))
            if (corner.submesh == 1)
                corners.push_back(corner);
        ASSERT_EQ(corners.size(), 6u);
        for (std::size_t k = 0; k < corners.size(); ++k) {
            SCOPED_TRACE("corner " + std::to_string(k));
            int point = -1;
            for (int p = 0; p < 4; ++p) {
                const Vector placed = m * panel->GetPointR()[p];
                if (corners[k].position.distance({placed.x, placed.y, placed.z}) < kFaceNormalTolerance)
                    point = p;
            }
            ASSERT_GE(point, 0);
            const Ogre::Vector3 expected = (normalTurn * tagNormals[point]).normalisedCopy();
            EXPECT_LT(corners[k].normal.distance(expected), kFaceNormalTolerance);
            const std::size_t first = k - k % 3;
            const Ogre::Vector3 face = (corners[first + 1].position - corners[first].position)
                                           .crossProduct(corners[first + 2].position - corners[first].position);
            EXPECT_GT(face.dotProduct(corners[k].normal), 0);
        }
    }
}

// Hard edges across every edge of the cube, and of assimp's textured box,
// whose normals the import keeps in a normal tag: four vertices a face.
TEST_F(VertexOptionsTest, SharedHardEdgedCubeHasTwentyFourVerticesWithFaceNormals)
{
    host::DocumentPtr cube = testing_support::SceneFromJson(kCubeScene);
    ASSERT_TRUE(cube);
    std::vector<std::pair<std::string, host::DocumentPtr>> documents;
    documents.emplace_back("cube at 30 degrees", std::move(cube));
    const std::string box = testing_support::AssimpTestModel("glTF2/BoxTextured-glTF/BoxTextured.gltf");
    if (!box.empty()) {
        std::string error;
        host::DocumentPtr imported = host::LoadDocument(box, host::ImportOptions{}, &error);
        ASSERT_TRUE(imported) << error;
        documents.emplace_back("BoxTextured.gltf", std::move(imported));
    }
    for (auto& [what, doc] : documents) {
        BaseObject* object = doc->GetFirstObject();
        while (object != nullptr && !(IsExportable(object) && HasSubmeshes(object)))
            object = object->GetNext();
        ASSERT_NE(object, nullptr) << what;
        for (LONG uv : {0, 1}) {
            SCOPED_TRACE(what + (uv ? " with UVs" : ""));
            command.runParameters.exportUV = uv;
            Ogre::MeshPtr mesh = Exported(object, doc.get(), {true, true}, "box.mesh.xml");
            ASSERT_TRUE(mesh);
            EXPECT_EQ(VertexCount(*mesh), 24);
            ExpectFaceNormals(ogre_support::RenderedCorners(*mesh));
        }
    }
}

// A sphere of 16 x 8 segments, closed without a seam: two poles and the
// rings between them.
host::DocumentPtr Sphere(double phongAngle)
{
    constexpr int kSegments = 16, kRings = 8;
    std::string points, polygons;
    auto point = [&](double latitude, double longitude) {
        char text[128];
        std::snprintf(text, sizeof text, "%s[%.9g, %.9g, %.9g]", points.empty() ? "" : ", ",
                      std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                      std::cos(latitude) * std::sin(longitude));
        points += text;
    };
    auto polygon = [&](std::initializer_list<int> corners) {
        polygons += polygons.empty() ? "[" : ", [";
        for (int corner : corners)
            polygons += std::to_string(corner) + (corner == *(corners.end() - 1) ? "]" : ", ");
    };
    point(-M_PI / 2, 0);
    for (int r = 1; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s)
            point(-M_PI / 2 + M_PI * r / kRings, 2 * M_PI * s / kSegments);
    point(M_PI / 2, 0);
    const int top = 1 + (kRings - 1) * kSegments;
    auto ringPoint = [&](int r, int s) { return 1 + (r - 1) * kSegments + s % kSegments; };
    for (int s = 0; s < kSegments; ++s) {
        polygon({0, ringPoint(1, s), ringPoint(1, s + 1)});
        for (int r = 1; r + 1 < kRings; ++r)
            polygon({ringPoint(r, s), ringPoint(r + 1, s), ringPoint(r + 1, s + 1), ringPoint(r, s + 1)});
        polygon({ringPoint(kRings - 1, s), top, ringPoint(kRings - 1, s + 1)});
    }
    return testing_support::SceneFromJson(R"({"objects": [{"type": "polygon", "name": "Sphere", "points": [)" +
                                          points + "], \"polygons\": [" + polygons +
                                          "], \"tags\": [{\"type\": \"phong\", \"angle\": " +
                                          std::to_string(phongAngle) + "}]}]}");
}

// No edge of the sphere bends by 80 degrees: every point keeps one normal,
// the one smoothing everywhere gives it, and its corners share one vertex.
TEST_F(VertexOptionsTest, SphereAtEightyDegreesHasOneNormalPerPoint)
{
    host::DocumentPtr sphere = Sphere(80 * M_PI / 180);
    ASSERT_TRUE(sphere);
    BaseObject* object = sphere->GetFirstObject();
    const LONG points = static_cast<PolygonObject*>(object)->GetPointCount();
    Ogre::MeshPtr smooth = Exported(object, sphere.get(), {}, "smooth.mesh.xml");
    Ogre::MeshPtr hard = Exported(object, sphere.get(), {true, true}, "hard.mesh.xml");
    ASSERT_TRUE(smooth && hard);
    EXPECT_EQ(VertexCount(*hard), points);
    const std::vector<RenderedCorner> expected = ogre_support::RenderedCorners(*smooth);
    const std::vector<RenderedCorner> actual = ogre_support::RenderedCorners(*hard);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_TRUE(actual[i] == expected[i]) << "corner " << i;
}

// Game code finds the bones by their names; the mesh's assignments and
// OGRE's poses are those of the numbered bones.
TEST_F(VertexOptionsTest, KeptBoneNamesAreFoundByOgre)
{
    host::DocumentPtr doc = FixtureScene();
    ASSERT_TRUE(doc);
    BaseObject* crate = doc->GetFirstObject();
    command.runParameters.exportSkeleton = 1;
    std::vector<Ogre::SkeletonPtr> skeletons;
    for (LONG keepBoneNames : {0, 1}) {
        command.runParameters.keepBoneNames = keepBoneNames;
        const std::string file = keepBoneNames ? "Named.skeleton.xml" : "Numbered.skeleton.xml";
        WriteSkeleton(crate, doc.get(), file);
        std::string error;
        skeletons.push_back(ogre_support::LoadSkeleton(Converted(file), &error));
        ASSERT_TRUE(skeletons.back()) << error;
    }
    Ogre::Skeleton& named = *skeletons[1];
    struct Expected {
        const char* name;
        unsigned short handle;
        const char* parent;
    };
    for (const Expected& e : {Expected{"Head", 0, nullptr}, Expected{"Head_2", 1, "Head"},
                              Expected{"Bone2", 2, "Head"}, Expected{"Base", 3, nullptr}}) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(named.hasBone(e.name));
        const Ogre::Bone* bone = named.getBone(e.name);
        EXPECT_EQ(bone->getHandle(), e.handle);
        const auto* parent = static_cast<const Ogre::Bone*>(bone->getParent());
        EXPECT_EQ(parent != nullptr ? parent->getName() : std::string(), e.parent ? e.parent : "");
    }
    for (float seconds : {0.0f, 0.5f, 1.0f}) {
        const auto numberedPoses = ogre_support::PoseAt(*skeletons[0], "Move", seconds);
        const auto namedPoses = ogre_support::PoseAt(named, "Move", seconds);
        ASSERT_EQ(namedPoses.size(), numberedPoses.size());
        for (std::size_t b = 0; b < namedPoses.size(); ++b) {
            EXPECT_EQ(namedPoses[b].position, numberedPoses[b].position) << b;
            EXPECT_EQ(namedPoses[b].orientation, numberedPoses[b].orientation) << b;
        }
    }
}

}  // namespace
