// Documents imported through assimp from the assimp test models: welded
// points, polygons, UVs and materials of static models; bones, weights and
// animation of skinned ones, posed against assimp's own scene; what cannot
// be imported reported; unreadable files refused.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "assimp_importer.h"
#include "document_files.h"
#include "assimp_node_pose.h"
#include "c4d.h"
#include "file_evaluation.h"
#include "gltf_fixture.h"
#include "object_animation.h"
#include "test_support.h"

namespace {

using host::DMatrix;

// A model of assimp's test models by its relative path, or one of the skin
// cases of gltf_fixture.h by its name (no folder), written for this run.
std::string Model(const std::string& relative)
{
    // A name without a slash selects a skin case, anything else is looked up among the installed
    // test models. An empty result for an installed model means it is missing, which callers turn
    // into a skip.
    if (relative.find('/') == std::string::npos) {
        // The folder is static so that it outlives the call: the returned path has to stay
        // readable for the importer and again for assimp's own reading of the same file later in
        // the test.
        static testing_support::TempDir written;
        return gltf_fixture::WriteSkinCase(relative, written.Path());
    }
    return testing_support::AssimpTestModel(relative);
}

// Declares the path in the test's own scope, so it can't be wrapped in a do-while block, and the
// skip is a return from the enclosing function. It therefore belongs at the top level of a test
// body, not in a helper or as the body of an if without braces.
#define REQUIRE_MODEL(var, relative)                           \
    const std::string var = Model(relative);                   \
    if (var.empty())                                           \
        GTEST_SKIP() << relative << " is not installed";

// The result of one import. A refused file leaves the document null and gives the reason in error;
// notes tell what was left out of a document that did load. Objects, tags and materials taken from
// the document are raw pointers into it, so keep this struct alive while they are used.
struct Imported {
    host::DocumentPtr document;
    std::string error;
    std::string notes;
};

// An empty take asks for the file's animations as one take after another, a name for that one
// alone. The default of 30 frames per second is also written out as a literal in KeyedFrames and
// in the take tests, so changing it here means changing it there.
Imported Import(const std::string& path, const std::string& take = "", int fps = 30)
{
    Imported result;
    host::ImportOptions options;
    options.take = take;
    options.fps = fps;
    result.document = host::LoadDocument(path, options, &result.error, &result.notes);
    return result;
}

// The same file as assimp gives it to the importer.
struct AssimpScene {
    // The importer owns the scene it reads, so nodes and meshes reached through scene are valid
    // only as long as this object lives. A file that can't be read leaves scene null, which the
    // tests check before using it.
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
    explicit AssimpScene(const std::string& path)
    {
        // Has to be set before ReadFile to take effect. With pivots preserved, assimp splits an
        // FBX node's transform over extra helper nodes, and the node tree would no longer be the
        // one the document is compared with.
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        // Joining merges only vertices that agree in all their attributes, so a position on a
        // texture seam still occurs several times. No triangulation is asked for, so quads and
        // larger faces arrive whole.
        scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    }
};

// Visits an object before its children and the children before the next sibling. The tests that
// compare lists of types and names rely on this order. Siblings of first are visited too, and a
// null first visits nothing.
void ForEachObject(BaseObject* first, const std::function<void(BaseObject*)>& visit)
{
    for (BaseObject* object = first; object != nullptr; object = object->GetNext()) {
        visit(object);
        ForEachObject(object->GetDown(), visit);
    }
}

// The objects come in tree order and are still owned by the document.
std::vector<PolygonObject*> PolygonObjects(const BaseDocument& document)
{
    std::vector<PolygonObject*> found;
    ForEachObject(document.GetFirstObject(), [&](BaseObject* object) {
        if (object->GetType() == Opolygon)
            found.push_back(static_cast<PolygonObject*>(object));
    });
    return found;
}

// Starts at the first child, so the object itself and its siblings are left out, while bones at
// any depth below it are found, also those under other bones.
std::vector<BaseObject*> BonesBelow(BaseObject* object)
{
    std::vector<BaseObject*> bones;
    ForEachObject(object->GetDown(), [&](BaseObject* o) {
        if (o->GetType() == Obone)
            bones.push_back(o);
    });
    return bones;
}

using Position = std::tuple<float, float, float>;

// Positions are compared exactly, number by number, without a tolerance. A tuple orders them for
// std::set, where 0 and -0 count as equal.
Position PositionOf(const aiVector3D& p)
{
    return {p.x, p.y, p.z};
}

// Per mesh use in the node tree: distinct positions and polygons (a larger
// polygon counts as its fan of triangles, lines and points not at all).
struct Expected {
    std::size_t points = 0;
    std::size_t polygons = 0;
    std::size_t meshes = 0;
};

// Walks nodes, not the scene's mesh list: a mesh that two nodes use is counted twice, as each use
// is expected to give a polygon object of its own.
void AddExpected(const aiScene& scene, const aiNode* node, Expected* expected)
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node->mMeshes[i]];
        // The set is made anew for each mesh, so welding is expected within a mesh and not between
        // two meshes that touch.
        std::set<Position> positions;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            positions.insert(PositionOf(mesh.mVertices[v]));
        expected->points += positions.size();
        // Corners to polygons: 1 or 2 give 0, 3 or 4 give 1, and a larger face gives its corners
        // less 2, so 5 corners give 3 triangles and 6 give 4.
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            expected->polygons += mesh.mFaces[f].mNumIndices <= 2 ? 0 : mesh.mFaces[f].mNumIndices <= 4 ? 1
                                                                                         : mesh.mFaces[f].mNumIndices - 2;
        ++expected->meshes;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        AddExpected(scene, node->mChildren[i], expected);
}

// The parameter is the model's path relative to the test models' folder.
class StaticModel : public testing::TestWithParam<const char*> {};

TEST_P(StaticModel, KeepsWeldedPointsPolygonsUvsAndMaterials)
{
    REQUIRE_MODEL(path, GetParam());
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    AssimpScene file(path);
    ASSERT_NE(file.scene, nullptr);
    Expected expected;
    AddExpected(*file.scene, file.scene->mRootNode, &expected);

    // The totals are compared over the whole document, while indices and tags are checked object
    // by object, so a failure there names its object.
    const std::vector<PolygonObject*> polygons = PolygonObjects(*imported.document);
    ASSERT_EQ(polygons.size(), expected.meshes);
    std::size_t points = 0, polygonCount = 0;
    for (PolygonObject* object : polygons) {
        points += object->GetPointCount();
        polygonCount += object->GetPolygonCount();
        for (LONG i = 0; i < object->GetPolygonCount(); ++i) {
            // A triangle has a fourth index too, equal to its third, so d is checked like the
            // others. An index out of range would make later reads of the point array run past its
            // end.
            const CPolygon& p = object->GetPolygonR()[i];
            for (LONG index : {p.a, p.b, p.c, p.d})
                ASSERT_TRUE(index >= 0 && index < object->GetPointCount()) << object->GetName().Utf8();
        }
        auto* uvw = static_cast<UVWTag*>(object->GetTag(Tuvw));
        ASSERT_NE(uvw, nullptr) << object->GetName().Utf8();
        // Texture coordinates are stored per polygon, four corners to a record, and not per point.
        // This is what lets points be welded across a texture seam without losing either side's
        // coordinates.
        EXPECT_EQ(uvw->GetDataCount(), object->GetPolygonCount());
        auto* texture = static_cast<TextureTag*>(object->GetTag(Ttexture));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetMaterial(), nullptr);
        // Looking the material up by its name has to lead back to the very same material. Two
        // materials of one name would fail here, as the lookup returns a single one for both.
        EXPECT_EQ(imported.document->FindMaterial(texture->GetMaterial()->GetName()), texture->GetMaterial());
    }
    EXPECT_EQ(points, expected.points);
    EXPECT_EQ(polygonCount, expected.polygons);
    // Counts the document's materials themselves and not those the objects refer to, so one that
    // no mesh uses has to be there as well.
    LONG materials = 0;
    for (BaseMaterial* m = imported.document->GetFirstMaterial(); m != nullptr; m = m->GetNext())
        ++materials;
    EXPECT_EQ(materials, static_cast<LONG>(file.scene->mNumMaterials));
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, StaticModel,
                         testing::Values("OBJ/spider.obj", "Collada/duck.dae", "OBJ/WusonOBJ.obj"));

TEST(AssimpImport, BoxKeepsItsQuadsAndItsMaterialName)
{
    REQUIRE_MODEL(path, "OBJ/box.obj");
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    const auto polygons = PolygonObjects(*imported.document);
    ASSERT_EQ(polygons.size(), 1u);
    const PolygonObject* box = polygons[0];
    EXPECT_EQ(box->GetPointCount(), 8);
    ASSERT_EQ(box->GetPolygonCount(), 6);
    // A polygon whose c and d are the same index is a triangle, so their being different is what
    // proves that the quads weren't split.
    for (LONG i = 0; i < box->GetPolygonCount(); ++i)
        EXPECT_NE(box->GetPolygonR()[i].c, box->GetPolygonR()[i].d) << "polygon " << i << " is not a quad";
    EXPECT_EQ(box->GetTag(Tuvw), nullptr);  // the file has no texture coordinates
    auto* texture = static_cast<TextureTag*>(box->GetTag(Ttexture));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetMaterial(), nullptr);
    EXPECT_EQ(texture->GetMaterial()->GetName().Utf8(), "Default");
    // Nothing was left out of this file, so there must be no note at all, not even a harmless one.
    EXPECT_TRUE(imported.notes.empty()) << imported.notes;
}

// The face normal of a triangle or quad of the object, of unit length.
Vector FaceNormal(const PolygonObject& object, LONG polygon)
{
    // On Vector, % is the cross product and * the dot product. A quad uses its diagonals, which
    // turn the same way as its edges: for corners (0,0,0), (1,0,0), (1,1,0), (0,1,0) they are
    // (1,1,0) and (-1,1,0), with the product (0,0,2), which is (0,0,1) at unit length. The polygon
    // must have an area, or the length divided by is zero.
    const CPolygon& p = object.GetPolygonR()[polygon];
    const Vector* points = object.GetPointR();
    const Vector n = p.c == p.d ? (points[p.b] - points[p.a]) % (points[p.c] - points[p.a])
                                : (points[p.c] - points[p.a]) % (points[p.d] - points[p.b]);
    return n / Len(n);
}

// The box's faces are flat and each of its vertices has its face's normal;
// where a file's normals are broken, each corner still gets a unit normal.
TEST(AssimpImport, BoxCornersCarryTheFileNormals)
{
    // A model that isn't installed is passed over with continue instead of a skip, which would end
    // the test before the other model had its turn.
    for (const char* relative : {"glTF2/BoxTextured-glTF/BoxTextured.gltf", "glTF2/BoxBadNormals-glTF-Binary/BoxBadNormals.glb"}) {
        const std::string path = Model(relative);
        if (path.empty())
            continue;
        const Imported imported = Import(path);
        ASSERT_TRUE(imported.document) << imported.error;
        const auto polygons = PolygonObjects(*imported.document);
        ASSERT_EQ(polygons.size(), 1u);
        const PolygonObject& box = *polygons[0];
        EXPECT_EQ(box.GetPointCount(), 8) << relative;
        const auto* normals = static_cast<NormalTag*>(box.GetTag(Tnormal));
        ASSERT_NE(normals, nullptr) << relative;
        ASSERT_EQ(normals->GetDataCount(), box.GetPolygonCount());
        // Only the file with broken normals has Bad in its path. For it the length is checked but
        // not the direction, since the file gives no usable direction to compare with.
        const bool bad = std::string(relative).find("Bad") != std::string::npos;
        for (LONG i = 0; i < box.GetPolygonCount(); ++i) {
            const NormalStruct corners = normals->Get(i);
            for (const Vector& normal : {corners.a, corners.b, corners.c, corners.d}) {
                EXPECT_NEAR(Len(normal), 1, 1e-4) << relative << " polygon " << i;
                if (!bad) {
                    // The dot product of two unit vectors is the cosine of the angle between them.
                    // 1 within 1e-4 allows about 0.8 degrees, so a flipped normal (-1) or one
                    // taken from a neighbouring face of the box (0) fails.
                    EXPECT_NEAR(normal * FaceNormal(box, i), 1, 1e-4) << relative << " polygon " << i;
                }
            }
        }
    }
}

// v runs down the image, as the host has it, and the duck's points, placed
// by its object, stand where the file puts them.
TEST(AssimpImport, DuckCornersCarryTheFileTextureCoordinates)
{
    REQUIRE_MODEL(path, "Collada/duck.dae");
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    AssimpScene file(path);
    ASSERT_NE(file.scene, nullptr);
    const aiMesh& mesh = *file.scene->mMeshes[0];
    const auto polygons = PolygonObjects(*imported.document);
    ASSERT_EQ(polygons.size(), 1u);
    const PolygonObject* duck = polygons[0];
    EXPECT_LT(duck->GetPointCount(), static_cast<LONG>(mesh.mNumVertices));  // welded across UV seams
    auto* uvw = static_cast<UVWTag*>(duck->GetTag(Tuvw));
    ASSERT_NE(uvw, nullptr);
    // Without an animation the poses are those of the nodes at rest. This is the node's placement
    // in the whole file, to be compared with the object's own matrix, which is enough because the
    // duck is a top-level object.
    const DMatrix inFile = host::NodePoses(*file.scene, nullptr).Global(file.scene->mRootNode->FindNode("LOD3sp"));
    // A face of more than four corners is a fan: its first triangle has the face's first three corners.
    LONG i = 0;
    // f counts the file's faces and i the polygon at which each begins. Faces of 4, 5 and 3
    // corners begin at polygons 0, 1 and 4. The step of i has to come before ++f, as it reads the
    // size of the face just done. Each face counts for at least one polygon here, so the mesh must
    // hold no lines or points.
    for (unsigned f = 0; f < mesh.mNumFaces; i += mesh.mFaces[f].mNumIndices <= 4 ? 1 : mesh.mFaces[f].mNumIndices - 2, ++f) {
        const aiFace& face = mesh.mFaces[f];
        ASSERT_LT(i, duck->GetPolygonCount());
        const UVWStruct record = uvw->Get(i);
        const CPolygon& polygon = duck->GetPolygonR()[i];
        const Vector corners[] = {record.a, record.b, record.c, record.d};
        const LONG points[] = {polygon.a, polygon.b, polygon.c, polygon.d};
        // How many different corners the polygon has: four for a quad, three for a triangle and
        // for the first triangle of a fan. With three, k = 3 is held at corner 2, which matches a
        // triangle's repeated last index.
        const unsigned kept = face.mNumIndices == 4 ? 4 : 3;
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned vertex = face.mIndices[std::min(k, kept - 1)];
            const aiVector3D& expected = mesh.mTextureCoords[0][vertex];
            ASSERT_FLOAT_EQ(corners[k].x, expected.x) << "polygon " << i << " corner " << k;
            // The flip of v: 0.25 in the file has to be 0.75 here.
            ASSERT_FLOAT_EQ(corners[k].y, 1 - expected.y) << "polygon " << i << " corner " << k;
            const aiVector3D& position = mesh.mVertices[vertex];
            // The file's side is worked out in double and narrowed only for the comparison, so
            // that the tolerance is spent on the host's float arithmetic and not on the expected
            // value.
            const aiVector3t<double> placed = inFile * aiVector3t<double>(position.x, position.y, position.z);
            const Vector point = duck->GetMl() * duck->GetPointR()[points[k]];
            ASSERT_LT(Len(point - Vector(static_cast<Real>(placed.x), static_cast<Real>(placed.y),
                                         static_cast<Real>(placed.z))),
                      1e-5f)
                << "polygon " << i << " corner " << k;
        }
    }
}

// The note is searched for within the report, so it may be any distinctive part of it.
struct LeftOutCase {
    const char* model;
    const char* note;
};

class LeftOutReport : public testing::TestWithParam<LeftOutCase> {};

TEST_P(LeftOutReport, NamesWhatTheDocumentCannotHold)
{
    REQUIRE_MODEL(path, GetParam().model);
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(imported.notes.rfind(path + ": ", 0), 0u) << imported.notes;
    EXPECT_NE(imported.notes.find(GetParam().note), std::string::npos) << imported.notes;
    EXPECT_EQ(imported.notes.find('\n'), std::string::npos) << "one line";
}

INSTANTIATE_TEST_SUITE_P(
    AssimpModels, LeftOutReport,
    testing::Values(LeftOutCase{"OBJ/testline.obj", "line or point primitive"},
                    LeftOutCase{"OBJ/testpoints.obj", "line or point primitive"}));

TEST(AssimpImport, RefusesWhatAssimpCannotRead)
{
    testing_support::TempDir dir;
    const std::string broken = dir / "broken.fbx";
    testing_support::WriteFile(broken, "Kaydara FBX Binary  \0 this is not a model");
    for (const std::string& path : {broken, dir / "missing.glb"}) {
        // The expected reason is taken from assimp itself, with the same file and the same flag,
        // and not written out here. The test then holds whatever wording the installed assimp
        // uses, for a damaged file as well as for a missing one.
        Assimp::Importer importer;
        EXPECT_EQ(importer.ReadFile(path, aiProcess_JoinIdenticalVertices), nullptr);
        const std::string reason = importer.GetErrorString();
        const Imported imported = Import(path);
        EXPECT_FALSE(imported.document);
        EXPECT_EQ(imported.error, path + ": " + reason);
    }
}

// The reason is compared whole and not searched for, so the importer's wording and number format
// are part of what is tested.
struct RefusedCase {
    const char* model;
    const char* reason;  // what follows "FILE: "
};

class RefusedModel : public testing::TestWithParam<RefusedCase> {};

// assimp reads these, but leaves null entries in the node tree or numbers
// that are not finite.
TEST_P(RefusedModel, IsRefusedNamingTheFileAndThePlace)
{
    REQUIRE_MODEL(path, GetParam().model);
    const Imported imported = Import(path);
    EXPECT_FALSE(imported.document);
    EXPECT_EQ(imported.error, path + ": " + GetParam().reason);
}

// The messages count children from 1, so that "#2 of 2" is the last one, but vertices from 0 as
// assimp does.
INSTANTIATE_TEST_SUITE_P(
    AssimpModels, RefusedModel,
    testing::Values(RefusedCase{"RAW/WithColor.raw", "node \"<RawRoot>\": child #2 of 2 is missing (a null entry)"},
                    RefusedCase{"RAW/WithTexture.raw", "node \"<RawRoot>\": child #3 of 3 is missing (a null entry)"},
                    RefusedCase{"glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb",
                                "mesh \"Mesh\": vertex 0: the position is not finite (-inf, -0.5, 0.5)"}));

TEST(AssimpImport, RefusesATakeTheFileDoesNotHold)
{
    REQUIRE_MODEL(path, "glTF2/simple_skin/simple_skin.gltf");
    const Imported imported = Import(path, "no such take");
    EXPECT_FALSE(imported.document);
    // The file's one animation has no name, so the list offers it by its place, #1. That is also a
    // name a caller can ask for.
    EXPECT_EQ(imported.error, path + ": no animation named \"no such take\" (the file has: #1)");
}

TEST(AssimpImport, NodeOfSeveralMeshesIsANullWithOnePolygonObjectPerMesh)
{
    REQUIRE_MODEL(path, "OBJ/cube_usemtl.obj");
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    BaseObject* cube = imported.document->GetFirstObject();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetType(), Onull);
    EXPECT_EQ(cube->GetName().Utf8(), "cube");
    EXPECT_EQ(cube->GetNext(), nullptr);
    std::vector<std::string> materials;
    for (BaseObject* child = cube->GetDown(); child != nullptr; child = child->GetNext()) {
        ASSERT_EQ(child->GetType(), Opolygon);
        // The node's placement sits on the null alone. A child that repeated it would be moved
        // twice.
        EXPECT_EQ(child->GetMl(), Matrix());
        auto* texture = static_cast<TextureTag*>(child->GetTag(Ttexture));
        ASSERT_NE(texture, nullptr);
        materials.push_back(texture->GetMaterial()->GetName().Utf8());
    }
    // One material per child, in the order of the children. Two of the four meshes share mtl, so
    // the same name twice is right, and meshes of one material must not be merged.
    EXPECT_EQ(materials, (std::vector<std::string>{"mtl3", "mtl", "mtl2", "mtl"}));
}

// A camera node with a mesh below (3DS's Box02 below Camera01): a null
// holds the mesh and the camera, so that the mesh is exported; everything
// stays where the file puts it.
TEST(AssimpImport, CameraHoldingAMeshBecomesANullAboveTheCameraAndTheMesh)
{
    REQUIRE_MODEL(path, "3DS/CameraRollAnimWithChildObject.3ds");
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    std::vector<std::pair<LONG, std::string>> objects;
    ForEachObject(imported.document->GetFirstObject(),
                  [&](BaseObject* object) { objects.emplace_back(object->GetType(), object->GetName().Utf8()); });
    // In tree order the camera and Box02 follow the null that holds them, but a flat list doesn't
    // show who is below whom. The loop further down checks that by reaching both through the
    // holder.
    EXPECT_EQ(objects, (std::vector<std::pair<LONG, std::string>>{
                           {Opolygon, "Box01"}, {Onull, "Camera01"}, {Ocamera, "Camera01"}, {Opolygon, "Box02"}}));
    AssimpScene file(path);
    ASSERT_NE(file.scene, nullptr);
    const host::NodePoses rest(*file.scene, nullptr);
    BaseObject* holder = imported.document->GetFirstObject()->GetNext();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->GetDown(), nullptr);
    for (BaseObject* object : {holder->GetDown(), holder->GetDown()->GetNext()}) {
        ASSERT_NE(object, nullptr);
        // The node is found by the object's name. The camera object bears the name of the camera's
        // node, so it is compared with that node's placement although a null now stands between.
        const aiNode* node = file.scene->mRootNode->FindNode(object->GetName().Utf8().c_str());
        ASSERT_NE(node, nullptr);
        const DMatrix inFile = rest.Global(node);
        // The holder is a top-level object, so its matrix times the child's is the child's
        // placement in the whole document.
        const Matrix placed = holder->GetMl() * object->GetMl();
        // Three different coordinates, none of them zero, so that an offset, a turn, a swapped
        // axis or a flipped sign each moves the point elsewhere.
        const Vector probe(1, 2, 3);
        const aiVector3t<double> expected = inFile * aiVector3t<double>(probe.x, probe.y, probe.z);
        const Vector point = placed * probe;
        EXPECT_LT(Len(point - Vector(static_cast<Real>(expected.x), static_cast<Real>(expected.y),
                                     static_cast<Real>(expected.z))),
                  1e-3f)
            << object->GetName().Utf8();
    }
}

TEST(AssimpImport, ArmatureBecomesBonesBelowTheMeshBesideLampAndCamera)
{
    REQUIRE_MODEL(path, "FBX/huesitos.fbx");
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    std::vector<std::pair<LONG, std::string>> top;
    for (BaseObject* o = imported.document->GetFirstObject(); o != nullptr; o = o->GetNext())
        top.emplace_back(o->GetType(), o->GetName().Utf8());
    // The armature's frame holds only bones: it lives on in them.
    EXPECT_EQ(top, (std::vector<std::pair<LONG, std::string>>{{Opolygon, "Cylinder"}, {Olight, "Lamp"},
                                                              {Ocamera, "Camera"}}));
    // The skeleton hangs below the first object, the mesh. Bone is the armature's root bone, with
    // Bone.001 under it and two siblings at the end of the chain.
    BaseObject* bone = imported.document->GetFirstObject()->GetDown();
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->GetName().Utf8(), "Bone");
    ASSERT_NE(bone->GetDown(), nullptr);
    EXPECT_EQ(bone->GetDown()->GetName().Utf8(), "Bone.001");
    std::vector<std::string> below;
    for (BaseObject* child = bone->GetDown()->GetDown(); child != nullptr; child = child->GetNext())
        below.push_back(child->GetName().Utf8());
    EXPECT_EQ(below, (std::vector<std::string>{"Bone.002", "Bone.003"}));
}

// A take's place on the document's timeline. Both ends belong to it, so a take from 0 to 29 has 30
// frames and one without length has the same frame twice.
struct TakeSpan {
    std::string name;
    LONG first;
    LONG last;
    bool operator==(const TakeSpan& other) const
    {
        return name == other.name && first == other.first && last == other.last;
    }
};

// googletest uses this operator to print a take when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TakeSpan& take)
{
    return out << take.name << " " << take.first << ".." << take.last;
}

std::vector<TakeSpan> TakesOf(const BaseDocument& document)
{
    std::vector<TakeSpan> takes;
    for (const BaseTake* take = document.GetFirstTake(); take != nullptr; take = take->GetNext())
        takes.push_back({take->GetName().Utf8(), take->GetFirstFrame(), take->GetLastFrame()});
    return takes;
}

struct TakeCase {
    const char* take;
    std::vector<TakeSpan> takes;
    const char* note;  // what the notes hold, "" for none
};

class TakeChoice : public testing::TestWithParam<TakeCase> {};

// Run lasts 0.9667 s (29 frames at 30 fps), Walk 3.6 s (108 frames), Bind
// none: one after another, each on the frame after the one before ends.
TEST_P(TakeChoice, ImportsEveryAnimationAsATakeOrOnlyTheChosenOne)
{
    REQUIRE_MODEL(path, "X/Testwuson.X");
    const Imported imported = Import(path, GetParam().take);
    ASSERT_TRUE(imported.document) << imported.error;
    EXPECT_EQ(TakesOf(*imported.document), GetParam().takes);
    // The timeline ends with the last take. A take imported alone begins at frame 0, so then the
    // end is its own length.
    EXPECT_EQ(imported.document->GetMaxTime().GetFrame(30), GetParam().takes.back().last);
    EXPECT_NEAR(imported.document->GetMaxTime().Get(), GetParam().takes.back().last / 30.0, 1e-6);
    if (*GetParam().note == '\0')
        EXPECT_EQ(imported.notes.find("animation"), std::string::npos) << imported.notes;
    else
        EXPECT_NE(imported.notes.find(GetParam().note), std::string::npos) << imported.notes;
}

// With no take chosen, Run fills 0 to 29, Walk begins at 30 and ends at 30 + 108 = 138, and Bind,
// without length, takes the single frame 139. Chosen alone, Walk is 0 to 108 again.
INSTANTIATE_TEST_SUITE_P(
    AssimpModels, TakeChoice,
    testing::Values(TakeCase{"", {{"Wuson_Run", 0, 29}, {"Wuson_Walk", 30, 138}, {"Wuson_Bind", 139, 139}}, ""},
                    TakeCase{"Wuson_Walk", {{"Wuson_Walk", 0, 108}},
                             "2 further animations not imported (Wuson_Run, Wuson_Bind)"},
                    TakeCase{"Wuson_Bind", {{"Wuson_Bind", 0, 0}},
                             "2 further animations not imported (Wuson_Run, Wuson_Walk)"}));

// A file without animations has no take; one whose animation has no name
// gets a take named by its place.
TEST(AssimpImport, TakesOfFilesWithoutAnimationsOrNames)
{
    REQUIRE_MODEL(still, "OBJ/spider.obj");
    const Imported imported = Import(still);
    ASSERT_TRUE(imported.document) << imported.error;
    EXPECT_EQ(imported.document->GetFirstTake(), nullptr);
    REQUIRE_MODEL(unnamed, "glTF2/simple_skin/simple_skin.gltf");
    const Imported skin = Import(unnamed);
    ASSERT_TRUE(skin.document) << skin.error;
    // The last frame, 165 at 30 frames per second, stands at 5.5 s.
    EXPECT_EQ(TakesOf(*skin.document), (std::vector<TakeSpan>{{"#1", 0, 165}}));
    // The name made up for the unnamed animation has to work as a choice as well, and give the
    // same take as importing without one.
    const Imported chosen = Import(unnamed, "#1");
    ASSERT_TRUE(chosen.document) << chosen.error;
    EXPECT_EQ(TakesOf(*chosen.document), TakesOf(*skin.document));
}

// ---- skinned models

// The chain of local matrices from `object` up to (not including) `top`.
Matrix PlacementBelow(BaseObject* object, BaseObject* top, bool animated)
{
    Matrix placement;
    // Each parent's matrix is multiplied on from the left, so a bone B below a bone A below top
    // gives A x B, which takes points from B's space into top's. The static matrices give the bind
    // placement; the animated ones give the pose of the last AnimateObject.
    for (; object != nullptr && object != top; object = object->GetUp())
        placement = (animated ? object->GetMl() : object->GetStaticMl()) * placement;
    return placement;
}

DMatrix Double(const Matrix& m)
{
    // The constructor takes its numbers row by row, while the host's axes are columns: the first
    // row is the x of each axis, then the x of the offset. Working in double keeps the inverse and
    // the products from adding float rounding of their own.
    return DMatrix(m.v1.x, m.v2.x, m.v3.x, m.off.x, m.v1.y, m.v2.y, m.v3.y, m.off.y, m.v1.z, m.v2.z, m.v3.z,
                   m.off.z, 0, 0, 0, 1);
}

aiVector3t<double> Apply(const DMatrix& m, const aiVector3t<double>& p)
{
    return m * p;
}

// Bones and their weights are tied together by name alone: the name in a bone's restriction tag is
// the name of a vertex map on the polygon object. Null means there is no such map.
const VertexMapTag* WeightMap(const PolygonObject* object, const std::string& name)
{
    for (BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext())
        if (tag->GetType() == Tvertexmap && tag->GetName().Utf8() == name)
            return static_cast<const VertexMapTag*>(tag);
    return nullptr;
}

// The host's own skinning of a polygon object at `seconds`: each bone moves
// its weighted points from its bind placement to its posed one.
std::vector<aiVector3t<double>> HostSkinned(BaseDocument* document, PolygonObject* object, double seconds)
{
    // Posing comes first, since GetMl below reads the pose this leaves behind. The time is given
    // as frames over the frame rate: half a second at 30 fps is 15 / 30.
    document->AnimateObject(object, BaseTime(seconds * document->GetFps(), document->GetFps()), ANIMATE_QUICK);
    // The sums start at zero, so a point that no bone weighs ends up at the origin instead of its
    // stored place.
    std::vector<aiVector3t<double>> skinned(object->GetPointCount());
    for (BaseObject* bone : BonesBelow(object)) {
        BaseTag* restriction = bone->GetTag(Trestriction);
        if (restriction == nullptr)
            continue;
        const VertexMapTag* map = WeightMap(object, restriction->GetDataInstance()->GetString(RESTRICTION_NAME_FIRST).Utf8());
        if (map == nullptr)
            continue;
        // Takes a point back into the bone's own space as it was bound, then out again as the bone
        // now stands. A bone still at its bind placement gives the identity. Both placements stop
        // below the object, so the result is in the object's space.
        const DMatrix move = Double(PlacementBelow(bone, object, true)) *
                             host::Inverse(Double(PlacementBelow(bone, object, false)));
        const auto* weights = static_cast<const Real*>(map->GetDataAddressR());
        for (LONG i = 0; i < object->GetPointCount(); ++i) {
            const Vector& p = object->GetPointR()[i];
            // The sum isn't divided by the total weight. The file's side is set up with weights as
            // given as well, so files whose weights don't add up to 1 can still be compared.
            skinned[i] += Apply(move, aiVector3t<double>(p.x, p.y, p.z)) * static_cast<double>(weights[i]);
        }
    }
    return skinned;
}

// Depth first, the first node that has exactly one mesh and whose mesh has bones. A node of
// several meshes is not chosen itself, but its children are still searched.
const aiNode* NodeWithSkin(const aiNode* node, const aiScene& scene)
{
    if (node->mNumMeshes == 1 && scene.mMeshes[node->mMeshes[0]]->HasBones())
        return node;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (const aiNode* found = NodeWithSkin(node->mChildren[i], scene))
            return found;
    return nullptr;
}

// The diagonal of the box around the points, which makes tolerances follow the model's size:
// extents of 3, 4 and 0 give 5, and 1e-4 of that allows 0.0005. It reads point 0 first, so the
// object must have a point.
double Diagonal(const PolygonObject& object)
{
    Vector low = object.GetPointR()[0], high = low;
    for (LONG i = 0; i < object.GetPointCount(); ++i) {
        const Vector& p = object.GetPointR()[i];
        low = Vector(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return Len(high - low);
}

// The point at the vertex's stored place (within `tolerance`) whose weight
// maps give the vertex's weights exactly (0 for the bones that leave it),
// or -1.
LONG PointOfVertex(const PolygonObject& object, const aiMesh& mesh, unsigned vertex,
                   const std::vector<aiVector3t<double>>& stored, double tolerance)
{
    // Several points can stand at one place when the file weighs its vertices there differently,
    // so the place only narrows the choice and the weights decide. The first point that fits is
    // taken.
    for (LONG point = 0; point < object.GetPointCount(); ++point) {
        const Vector& p = object.GetPointR()[point];
        if ((aiVector3t<double>(p.x, p.y, p.z) - stored[vertex]).Length() > tolerance)
            continue;
        bool same = true;
        for (unsigned b = 0; b < mesh.mNumBones && same; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            // Stays 0 for a bone that doesn't list the vertex. The point must then have weight 0
            // in that bone's map, or a point with an additional influence would pass as a match.
            float expected = 0;
            for (unsigned w = 0; w < bone.mNumWeights; ++w)
                if (bone.mWeights[w].mVertexId == vertex)
                    expected = bone.mWeights[w].mWeight;
            const VertexMapTag* map = WeightMap(&object, bone.mName.C_Str());
            // Compared without a tolerance: the import has to carry the weights over unchanged,
            // not normalised or rounded.
            same = map != nullptr && static_cast<const Real*>(map->GetDataAddressR())[point] == expected;
        }
        if (same)
            return point;
    }
    return -1;
}

// Imports the model and opens the same file through assimp beside it, then finds the skinned mesh
// on both sides, so that the tests can hold the polygon object against the file's node and mesh. A
// skip or a failed assertion in SetUp keeps the test body from running, so bodies may use the
// pointers without checking them again.
class SkinnedModel : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        path_ = Model(GetParam());
        if (path_.empty())
            GTEST_SKIP() << GetParam() << " is not installed";
        imported_ = Import(path_);
        ASSERT_TRUE(imported_.document) << imported_.error;
        // Keeps the file's weights as they stand, to match HostSkinned, which doesn't normalise
        // them either.
        file_ = std::make_unique<testing_support::FileEvaluation>(path_, testing_support::FileEvaluation::Weights::asGiven);
        const aiScene* scene = file_->Scene();
        ASSERT_NE(scene, nullptr);
        meshNode_ = NodeWithSkin(scene->mRootNode, *scene);
        ASSERT_NE(meshNode_, nullptr);
        mesh_ = scene->mMeshes[meshNode_->mMeshes[0]];
        // The skinned object is a top-level one: its node or the root's child above it.
        top_ = meshNode_;
        // Climbs from the mesh's node to the root's child above it, so for root > A > B > mesh
        // node it ends at A. A mesh on the root itself has no parent and stays where it is.
        while (top_->mParent != nullptr && top_->mParent != scene->mRootNode)
            top_ = top_->mParent;
        // Looks for the polygon object that stands for that node. The type is checked as well, so
        // an object of another kind from the same node isn't cast to a polygon object.
        for (BaseObject* object = imported_.document->GetFirstObject(); object != nullptr; object = object->GetNext())
            if (file_->TopLevelNode(*object) == top_ && object->GetType() == Opolygon)
                object_ = static_cast<PolygonObject*>(object);
        ASSERT_NE(object_, nullptr) << meshNode_->mName.C_Str();
    }

    // The polygon object's point of each vertex of the file.
    std::vector<LONG> PointOfEachVertex() const
    {
        // Stored places and points both went through float arithmetic, so they are matched within
        // a hundred-thousandth of the model's size. A vertex without a matching point gets -1,
        // which callers must rule out before using it as an index.
        const std::vector<aiVector3t<double>> stored = file_->Vertices(top_, meshNode_, *mesh_, true);
        const double tolerance = 1e-5 * Diagonal(*object_);
        std::vector<LONG> pointOf(mesh_->mNumVertices);
        for (unsigned v = 0; v < mesh_->mNumVertices; ++v)
            pointOf[v] = PointOfVertex(*object_, *mesh_, v, stored, tolerance);
        return pointOf;
    }

    std::string path_;
    Imported imported_;
    // meshNode_, top_ and mesh_ point into the scene this holds, and object_ into the document of
    // imported_.
    std::unique_ptr<testing_support::FileEvaluation> file_;
    const aiNode* meshNode_ = nullptr;
    const aiNode* top_ = nullptr;
    const aiMesh* mesh_ = nullptr;
    PolygonObject* object_ = nullptr;
};

TEST_P(SkinnedModel, EveryBoneHasAWeightMapWithTheFileWeightsPerPoint)
{
    std::set<std::string> weighted;
    for (BaseObject* bone : BonesBelow(object_)) {
        BaseTag* restriction = bone->GetTag(Trestriction);
        ASSERT_NE(restriction, nullptr) << bone->GetName().Utf8();
        const std::string name = restriction->GetDataInstance()->GetString(RESTRICTION_NAME_FIRST).Utf8();
        if (name.empty())
            continue;  // a node between bones carries no weights
        EXPECT_NE(WeightMap(object_, name), nullptr) << name;
        weighted.insert(name);
    }
    // Names are gathered in a set, so equal counts mean that each of the mesh's bones is there
    // under a name of its own. Two bones sharing a name would come out one short.
    EXPECT_EQ(weighted.size(), mesh_->mNumBones);
    // Every vertex of the file has a point at its stored place that the bones weigh as they weigh the vertex.
    const std::vector<LONG> pointOf = PointOfEachVertex();
    for (unsigned v = 0; v < mesh_->mNumVertices; ++v)
        ASSERT_GE(pointOf[v], 0) << "vertex " << v;
    if (GetParam() == std::string("FBX/huesitos.fbx"))
        return;  // its weights are not normalised
    for (LONG i = 0; i < object_->GetPointCount(); ++i) {
        double sum = 0;
        for (const std::string& name : weighted)
            sum += static_cast<const Real*>(WeightMap(object_, name)->GetDataAddressR())[i];
        // A point that no bone weighs is let through. Any other has to add up to 1, or skinning
        // would pull it towards the origin or push it away.
        if (sum > 0) {
            ASSERT_NEAR(sum, 1.0, 1e-3) << "point " << i;
        }
    }
}

// The frames of the document at which a track of an animated object has
// keys: every frame of the timeline and, between them, every time a
// channel of a take's animation keys within it (one within 1e-4 of a whole
// frame is that frame).
std::vector<double> KeyedFrames(const aiScene& scene, const std::vector<TakeSpan>& takes, LONG lastFrame)
{
    // A set keeps the frames in order and drops repeats: a time that several channels key gives
    // the same number each time and so one frame.
    std::set<double> frames;
    for (LONG f = 0; f <= lastFrame; ++f)
        frames.insert(f);
    for (std::size_t t = 0; t < takes.size(); ++t) {
        // Pairs take t with animation t, so the takes must be the file's whole list in the file's
        // order, as an import without a chosen take gives them.
        const aiAnimation& animation = *scene.mAnimations[t];
        auto add = [&](double ticks) {
            const double seconds = ticks / host::TicksPerSecond(animation);
            const double frame = takes[t].first + seconds * 30;
            // In a take that begins at frame 30, a key at 0.05 s falls on 31.5 and is added, while
            // one at 0.1 s falls on 33, which is already there. Keys before the animation's start
            // or after its end are left out.
            if (seconds >= 0 && seconds <= host::DurationSeconds(animation) &&
                std::fabs(frame - std::round(frame)) > 1e-4)
                frames.insert(frame);
        };
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k)
                add(channel.mPositionKeys[k].mTime);
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
                add(channel.mRotationKeys[k].mTime);
            for (unsigned k = 0; k < channel.mNumScalingKeys; ++k)
                add(channel.mScalingKeys[k].mTime);
        }
    }
    return std::vector<double>(frames.begin(), frames.end());
}

// One take per animation of the file, in its order, each as long as its
// animation; one key per frame of the whole timeline, and one at each time
// between frames that the file keys.
TEST_P(SkinnedModel, TakesLastAsTheFileSaysWithKeysPerFrameAndAtTheFilesKeyTimes)
{
    ASSERT_GT(file_->Scene()->mNumAnimations, 0u);
    EXPECT_EQ(imported_.document->GetFps(), 30);
    const std::vector<TakeSpan> takes = TakesOf(*imported_.document);
    ASSERT_EQ(takes.size(), file_->Scene()->mNumAnimations);
    // Each take has to begin on the frame after the one before it ends, with no gap and no shared
    // frame, starting from 0.
    LONG next = 0;
    for (std::size_t i = 0; i < takes.size(); ++i) {
        EXPECT_EQ(takes[i].first, next) << takes[i];
        EXPECT_EQ(takes[i].last - takes[i].first,
                  host::LastFrame(host::DurationSeconds(*file_->Scene()->mAnimations[i]), 30)) << takes[i];
        next = takes[i].last + 1;
    }
    const LONG lastFrame = imported_.document->GetMaxTime().GetFrame(30);
    EXPECT_EQ(lastFrame, takes.back().last);
    const std::vector<double> keyed = KeyedFrames(*file_->Scene(), takes, lastFrame);
    std::size_t animatedBones = 0;
    for (BaseObject* bone : BonesBelow(object_)) {
        const ObjectAnimation* tracks = bone->GetAnimation();
        if (tracks == nullptr)
            continue;
        EXPECT_EQ(tracks->rotationKind, host::RotationKind::quaternion);
        // One key for a bone that rests away from its bind placement, else one per keyed frame.
        const std::size_t keys = tracks->rotationTrack.size();
        animatedBones += keys > 1 ? 1 : 0;
        // Position, rotation and scale are keyed together: the three tracks have equally many
        // keys, either one or the full list of keyed frames.
        for (const auto* track : {&tracks->positionTrack, &tracks->rotationTrack, &tracks->scaleTrack}) {
            ASSERT_TRUE(track->size() == 1 || track->size() == keyed.size());
            ASSERT_EQ(track->size(), keys);
            for (std::size_t k = 0; k < track->size() && keys > 1; ++k)
                EXPECT_NEAR((*track)[k].frame, keyed[k], 1e-9) << k;
        }
    }
    // Without this the loop above would also pass for a document whose bones don't move.
    EXPECT_GT(animatedBones, 0u);
    // The mesh file cannot move: the skinned object stays where its node rests.
    EXPECT_EQ(object_->GetAnimation(), nullptr);
}

// At every frame of every take, as the file shows the skin when assimp
// poses that take's animation at the frame's time from the take's start,
// the take's last frame sampled at the animation's end.
TEST_P(SkinnedModel, PosedDocumentMatchesTheFile)
{
    const aiScene& scene = *file_->Scene();
    const std::vector<const aiAnimation*> animations(scene.mAnimations, scene.mAnimations + scene.mNumAnimations);
    const std::vector<LONG> pointOf = PointOfEachVertex();
    // Rules out -1 before pointOf is used as an index into the skinned points below.
    for (unsigned v = 0; v < mesh_->mNumVertices; ++v)
        ASSERT_GE(pointOf[v], 0) << "vertex " << v;
    const int fps = imported_.document->GetFps();
    const double tolerance = 1e-4 * Diagonal(*object_);
    const std::vector<TakeSpan> takes = TakesOf(*imported_.document);
    ASSERT_EQ(takes.size(), animations.size());
    for (std::size_t t = 0; t < takes.size(); ++t) {
        const double endSeconds = host::DurationSeconds(*animations[t]);
        for (LONG frame = takes[t].first; frame <= takes[t].last; ++frame) {
            // The file is posed by the time within its own animation, so the take's first frame is
            // taken off, and the time doesn't go past the end: for 1.05 s at 30 fps, frame 32
            // would be 1.067 s but is sampled at 1.05 s.
            file_->PoseAt(t, host::FrameSeconds(frame - takes[t].first, fps, endSeconds));
            const auto expected = file_->Vertices(top_, meshNode_, *mesh_, false);
            // The document has one timeline for its takes, so here the frame counts from the
            // document's start, without taking off the take's first frame.
            const auto actual = HostSkinned(imported_.document.get(), object_, static_cast<double>(frame) / fps);
            double deviation = 0;
            for (unsigned v = 0; v < mesh_->mNumVertices; ++v)
                deviation = std::max(deviation, (expected[v] - actual[pointOf[v]]).Length());
            ASSERT_LE(deviation, tolerance) << "at frame " << frame << " of " << takes[t];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, SkinnedModel,
                         testing::Values("glTF2/simple_skin/simple_skin.gltf", "X/anim_test.x",
                                         "FBX/huesitos.fbx", "X/Testwuson.X", "BVH/01_01.bvh"));
// These names have no slash, so Model writes the files itself, and the cases don't depend on the
// installed test models.
INSTANTIATE_TEST_SUITE_P(WrittenModels, SkinnedModel,
                         testing::Values("animated_mesh_node", "animated_node_between", "scaled_mesh_node",
                                         "animated_joint_scale", "turned_mesh_node", "rest_away_from_bind"));

struct LengthCase {
    const char* model;
    int fps;
    LONG lastFrame;
};

class DocumentLength : public testing::TestWithParam<LengthCase> {};

// The first whole frame at or after the animation's end: the end pose is
// the last key even when the animation ends between two frames.
TEST_P(DocumentLength, EndsAtTheFirstWholeFrameAtOrAfterTheAnimation)
{
    REQUIRE_MODEL(path, GetParam().model);
    const Imported imported = Import(path, "", GetParam().fps);
    ASSERT_TRUE(imported.document) << imported.error;
    const BaseTime end = imported.document->GetMaxTime();
    EXPECT_EQ(end.GetFrame(GetParam().fps), GetParam().lastFrame);
    EXPECT_NEAR(end.Get(), static_cast<double>(GetParam().lastFrame) / GetParam().fps, 1e-6);
}

// The second Testwuson take starts a frame after the first ends, and so does the third, which
// makes 29 + 1 + 108 + 1 = 139. At 20 fps, 1.05 s is exactly 21 frames, so that case checks that a
// whole number isn't rounded up to the next.
INSTANTIATE_TEST_SUITE_P(AssimpModels, DocumentLength,
                         testing::Values(LengthCase{"FBX/huesitos.fbx", 30, 47},  // 1.56 s: 46.8 frames
                                         // Run 0.9667 s (29 frames exactly), Walk 108, Bind 0, each on the next frame
                                         LengthCase{"X/Testwuson.X", 30, 29 + 1 + 108 + 1},
                                         LengthCase{"animated_mesh_node", 30, 32},  // 1.05 s: 31.5 frames
                                         LengthCase{"animated_mesh_node", 20, 21}));

TEST(AssimpImport, AnimationEndingBetweenFramesKeepsItsLastPose)
{
    const Imported imported = Import(Model("animated_mesh_node"));
    ASSERT_TRUE(imported.document) << imported.error;
    BaseObject* upper = nullptr;
    ForEachObject(imported.document->GetFirstObject(), [&](BaseObject* object) {
        if (object->GetName().Utf8() == "Upper")
            upper = object;
    });
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->GetAnimation(), nullptr);
    const auto& last = upper->GetAnimation()->rotationTrack.back();
    // 1.05 s is 31.5 frames, so the last key stands on frame 32 but holds the pose of 31.5, not
    // one carried on beyond the file's last key.
    EXPECT_EQ(last.frame, 32.0);
    // The file's last key: a quarter turn about Z, at 1.05 s.
    const double expected[] = {0, 0, std::sqrt(0.5), std::sqrt(0.5)};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(last.value[i], expected[i], 1e-6) << i;
}

// A key's scale acts along the node's own axes: translation x rotation x scale.
TEST(AssimpNodePoses, ScaleKeysActAlongTheNodesOwnAxes)
{
    AssimpScene file(Model("animated_joint_scale"));
    ASSERT_NE(file.scene, nullptr);
    host::NodePoses poses(*file.scene, file.scene->mAnimations[0]);
    poses.PoseAt(1.05);  // the last keys: a quarter turn about Z, scale (1.5, 0.5, 1), one unit up
    const DMatrix& upper = poses.Local(file.scene->mRootNode->FindNode("Upper"));
    const aiVector3t<double> x = upper * aiVector3t<double>(1, 0, 0);
    const aiVector3t<double> y = upper * aiVector3t<double>(0, 1, 0);
    // Traced: (1,0,0) is scaled to (1.5,0,0), turned to (0,1.5,0) and lifted to (0,2.5,0); (0,1,0)
    // becomes (0,0.5,0), then (-0.5,0,0), then (-0.5,1,0). Scaling after the turn would take the
    // first to (0,1.5,0) instead.
    EXPECT_NEAR((x - aiVector3t<double>(0, 2.5, 0)).Length(), 0, 1e-6);
    EXPECT_NEAR((y - aiVector3t<double>(-0.5, 1, 0)).Length(), 0, 1e-6);
}

// ---- names

struct NamingCase {
    const char* model;
    std::vector<std::pair<LONG, std::string>> objects;  // type and name, in tree order
    std::vector<std::string> materials;
};

class UnnamedParts : public testing::TestWithParam<NamingCase> {};

TEST_P(UnnamedParts, GetNamesByTheirPlaceThatBonesFindTheirWeightsBy)
{
    REQUIRE_MODEL(path, GetParam().model);
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    std::vector<std::pair<LONG, std::string>> objects;
    ForEachObject(imported.document->GetFirstObject(),
                  [&](BaseObject* object) { objects.emplace_back(object->GetType(), object->GetName().Utf8()); });
    EXPECT_EQ(objects, GetParam().objects);
    std::vector<std::string> materials;
    for (BaseMaterial* m = imported.document->GetFirstMaterial(); m != nullptr; m = m->GetNext())
        materials.push_back(m->GetName().Utf8());
    EXPECT_EQ(materials, GetParam().materials);
    for (PolygonObject* object : PolygonObjects(*imported.document))
        for (BaseObject* bone : BonesBelow(object)) {
            const String name = bone->GetTag(Trestriction)->GetDataInstance()->GetString(RESTRICTION_NAME_FIRST);
            // The restriction must carry the bone's final name, the one it was given if the file
            // had none, because the weight map is looked up by it.
            EXPECT_EQ(name, bone->GetName());
            const VertexMapTag* map = WeightMap(object, name.Utf8());
            ASSERT_NE(map, nullptr) << name.Utf8();
            const auto* weights = static_cast<const Real*>(map->GetDataAddressR());
            // A map that exists but is zero throughout would mean the bone lost its points, so at
            // least one weight has to be above zero.
            EXPECT_GT(*std::max_element(weights, weights + object->GetPointCount()), 0.0f) << name.Utf8();
        }
}

// A single mesh takes the model file's name, as cube does. Several are numbered from Mesh1 in tree
// order, either below a null named after the file or at the top level. Names the file does give,
// such as Mat_Green, are kept.
INSTANTIATE_TEST_SUITE_P(
    AssimpModels, UnnamedParts,
    testing::Values(NamingCase{"PLY/cube.ply", {{Opolygon, "cube"}}, {"Material1"}},
                    NamingCase{"MS3D/twospheres.ms3d",
                               {{Onull, "twospheres"}, {Opolygon, "Mesh1"}, {Opolygon, "Mesh2"}},
                               {"DefaultMaterial"}},
                    NamingCase{"FBX/cubes_nonames.fbx",
                               {{Opolygon, "Mesh1"}, {Opolygon, "Mesh2"}, {Opolygon, "Mesh3"}, {Opolygon, "Mesh4"}},
                               {"Mat_Green", "Mat_Red"}},
                    NamingCase{"ASE/ThreeCubesGreen_UTF16BE.ASE",
                               {{Opolygon, "ThreeCubesGreen_UTF16BE"}, {Obone, "Bone1"}},
                               {"SkeletonMaterial"}}));

// Both names are tested against the top-level objects only, so a made-up name further down the
// tree goes unnoticed.
struct FileNameCase {
    const char* model;
    const char* madeUp;  // the node's name in the file
    const char* name;    // the top-level object's
};

class MadeUpRootName : public testing::TestWithParam<FileNameCase> {};

// A top-level node that holds the model under a name assimp made up gives
// its object the model file's name.
TEST_P(MadeUpRootName, GivesWayToTheFilesName)
{
    REQUIRE_MODEL(path, GetParam().model);
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    std::vector<std::string> names;
    for (BaseObject* object = imported.document->GetFirstObject(); object != nullptr; object = object->GetNext())
        names.push_back(object->GetName().Utf8());
    // The two checks belong together: the file's name must appear, and the made-up one must be
    // gone rather than kept on another top-level object beside it.
    EXPECT_NE(std::find(names.begin(), names.end(), GetParam().name), names.end()) << GetParam().madeUp;
    EXPECT_EQ(std::find(names.begin(), names.end(), GetParam().madeUp), names.end()) << GetParam().madeUp;
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, MadeUpRootName,
                         testing::Values(FileNameCase{"glTF2/simple_skin/simple_skin.gltf", "nodes[0]", "simple_skin"},
                                         FileNameCase{"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "nodes[1]",
                                                      "BoxTextured"},
                                         FileNameCase{"SMD/triangle.smd", "<SMD_root>", "triangle"},
                                         FileNameCase{"CSM/ThomasFechten.csm", "$CSM_DummyRoot", "ThomasFechten"},
                                         FileNameCase{"MDL/MDL (HL1)/man.mdl", "<MDL_bodyparts>", "man"},
                                         FileNameCase{"MS3D/Wuson.ms3d", "<MS3DRoot>", "Wuson"},
                                         FileNameCase{"MD2/sydney.md2", "", "sydney"}));

}  // namespace
