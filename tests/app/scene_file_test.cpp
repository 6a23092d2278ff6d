// The scene file of an export (--scene) as OGRE's own DotScene loader reads
// it: every entity's world box equal to the box of its object in the
// document (turned, stretched, mirrored, nested, imported in parts), lights
// and cameras standing and aimed where the document has them, and what
// OGRE 1.12 does not read (a camera's field of view) in the XML.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document_files.h"
#include "document_placement.h"
#include "export_checks.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using ogre_support::SceneLoad;
using testing_support::FileExists;
using testing_support::TempDir;
using testing_support::XmlElement;

const char* const kOgreConverter = UMBRIX_OGRE_CONVERTER;
// OGRE's camera keeps its own vertical field of view (45 degrees) when the
// loader reads none, as OGRE 1.12's does not.
constexpr float kOgreDefaultFovY = 0.785398163f;

// Placements and boxes agree to float rounding, relative to their size.
float Tolerance(float size)
{
    return 2e-5f * (1 + size);
}

void ExpectNear(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float size, const std::string& what)
{
    EXPECT_LE(expected.distance(actual), Tolerance(size))
        << what << ": expected " << expected << ", OGRE has " << actual;
}

void ExpectSameBox(const Ogre::AxisAlignedBox& expected, const Ogre::AxisAlignedBox& actual, const std::string& what)
{
    const float size = expected.getSize().length();
    ExpectNear(expected.getMinimum(), actual.getMinimum(), size, what + " (minimum)");
    ExpectNear(expected.getMaximum(), actual.getMaximum(), size, what + " (maximum)");
}

Ogre::Vector3 OgreVector(const Vector& v)
{
    return Ogre::Vector3(v.x, v.y, v.z);
}

// A native document written into `folder` as NAME.json.
std::string WriteDocument(const TempDir& folder, const std::string& name, const std::string& json)
{
    const std::string path = folder / (name + ".json");
    testing_support::WriteFile(path, json);
    return path;
}

testing_support::ProgramResult Export(const std::string& document, const std::string& out, const TempDir& home,
                                      std::vector<std::string> extra = {"--all"})
{
    std::vector<std::string> args = {document, "--scene", "--converter", kOgreConverter, "--plugin-home",
                                     home.Path(), "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return testing_support::RunUmbrix(args);
}

host::DocumentPtr Load(const std::string& path)
{
    std::string error;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error);
    EXPECT_TRUE(document) << error;
    return document;
}

// Every entity of the scene has the world box of its object in the
// document, and every exported object of the document is there.
void ExpectEntitiesWhereTheDocumentHasThem(BaseDocument& document, const SceneLoad& scene,
                                           const std::vector<std::string>& objects)
{
    EXPECT_EQ(scene.entities.size(), objects.size());
    for (const std::string& name : objects) {
        BaseObject* object = testing_support::ObjectNamed(document, name);
        ASSERT_NE(object, nullptr) << name;
        const SceneLoad::Entity* entity = scene.EntityNamed(name);
        ASSERT_NE(entity, nullptr) << name << " is not in the scene: " << scene.output;
        ExpectSameBox(testing_support::DocumentWorldBox(object), entity->world, name);
    }
}

// Every light and camera stands and looks where the document has it: a
// light shines, a camera looks, along its +Z axis; a camera's up is its +Y.
void ExpectLightsAndCamerasInPlace(BaseDocument& document, const SceneLoad& scene)
{
    for (const SceneLoad::Light& light : scene.lights) {
        const Matrix world =
            testing_support::WorldRestPlacement(testing_support::ObjectNamed(document, light.name, Olight));
        ExpectNear(OgreVector(world.off), light.position, Len(world.off), light.name + " position");
        ExpectNear(OgreVector(world.v3).normalisedCopy(), light.direction, 1, light.name + " direction");
    }
    for (const SceneLoad::Camera& camera : scene.cameras) {
        const Matrix world =
            testing_support::WorldRestPlacement(testing_support::ObjectNamed(document, camera.name, Ocamera));
        ExpectNear(OgreVector(world.off), camera.position, Len(world.off), camera.name + " position");
        ExpectNear(OgreVector(world.v3).normalisedCopy(), camera.direction, 1, camera.name + " direction");
        ExpectNear(OgreVector(world.v2).normalisedCopy(), camera.up, 1, camera.name + " up");
    }
}

TEST(SceneFile, TheDemoAsOgreLoadsIt)
{
    TempDir home, out;
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {"--all", "--uv", "--material", "--scene", "--converter", kOgreConverter, "--plugin-home", home.Path(), "-o",
         out.Path()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(FileExists(out / "demo.scene")) << run.out;
    EXPECT_EQ(testing_support::SceneProblems(out / "demo.scene"), std::vector<std::string>{});

    const SceneLoad scene = ogre_support::LoadScene(out.Path(), "demo.scene");
    EXPECT_EQ(scene.status, 0) << scene.output;
    host::DocumentPtr demo = host::MakeDemoDocument();
    ExpectEntitiesWhereTheDocumentHasThem(*demo, scene, {"Body", "Props"});
    ASSERT_EQ(scene.lights.size(), 1u) << scene.output;
    ASSERT_EQ(scene.cameras.size(), 1u) << scene.output;
    ExpectLightsAndCamerasInPlace(*demo, scene);
}

struct PlacedCase {
    std::string name;
    std::string objects;  // the document's objects, JSON
    std::vector<std::string> exported;
};

void PrintTo(const PlacedCase& c, std::ostream* out) { *out << c.name; }

// A cube of 8 points, 6 quads, 1 to 3 units along X, Y and Z, so that a
// turn or a scale moves every face of its box.
const char* const kCube =
    R"("points": [[1,1,1],[2,1,1],[2,2,1],[1,2,1],[1,1,3],[2,1,3],[2,2,3],[1,2,3]],
       "polygons": [[0,1,2,3],[4,7,6,5],[0,4,5,1],[1,5,6,2],[2,6,7,3],[3,7,4,0]])";

std::string Cube(const std::string& name, const std::string& placement, const std::string& children = "")
{
    return R"({"type": "polygon", "name": ")" + name + "\", " + placement + (placement.empty() ? "" : ", ") +
           kCube + (children.empty() ? "" : ", \"children\": [" + children + "]") + "}";
}

const std::vector<PlacedCase> kPlacedCases = {
    {"Turned", "[" + Cube("Turned", R"("position": [3, -1, 2], "rotation": [0.7, -0.4, 1.9])") + "]",
     {"Turned"}},
    {"Stretched",
     "[" + Cube("Stretched", R"("position": [0, 5, 0], "rotation": [0.3, 0.2, 0.1], "scale": [3, 0.5, 1.5])") + "]",
     {"Stretched"}},
    {"Mirrored", "[" + Cube("Mirrored", R"("rotation": [1.2, 0, 0], "scale": [-2, 1, 1])") + "]", {"Mirrored"}},
    {"Nested",
     "[" +
         Cube("Outer", R"("position": [1, 2, 3], "rotation": [0.5, 0.25, 0], "scale": [2, 1, 1])",
              Cube("Inner", R"("position": [0, 4, 0], "rotation": [0, 0, 0.8], "scale": [1, 3, 1])",
                   Cube("Innermost", R"("rotation": [1.5, 0, 0])"))) +
         R"(, {"type": "null", "name": "Holder", "position": [-4, 0, 0], "rotation": [2.5, 0, 0], "children": [)" +
         Cube("Held", R"("position": [0, 0, 2], "rotation": [0, 1, 0])") + "]}]",
     {"Outer", "Holder"}},
    {"Given by matrix",
     "[" + Cube("Matrix", R"("matrix": {"offset": [1, 2, 3], "x": [0, 0, -2], "y": [0, 3, 0], "z": [1, 0, 0]})") +
         "]",
     {"Matrix"}},
};

class PlacedDocument : public testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedDocument, EveryEntityHasItsObjectsWorldBox)
{
    const PlacedCase& c = GetParam();
    TempDir home, folder, out;
    const std::string path =
        WriteDocument(folder, "placed", std::string(R"({"fps": 30, "length": 1, "objects": )") + c.objects + "}");
    testing_support::ProgramResult run = Export(path, out.Path(), home);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(testing_support::SceneProblems(out / "placed.scene"), std::vector<std::string>{});
    const SceneLoad scene = ogre_support::LoadScene(out.Path(), "placed.scene");
    EXPECT_EQ(scene.status, 0) << scene.output;
    host::DocumentPtr document = Load(path);
    ExpectEntitiesWhereTheDocumentHasThem(*document, scene, c.exported);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlacedDocument, testing::ValuesIn(kPlacedCases),
                         [](const testing::TestParamInfo<PlacedCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace

// Lights of each kind and a camera, top-level, below a turned null and
// below an exported object: each on a node of its own, in the world.
const char* const kLitDocument = R"({"fps": 30, "length": 1, "objects": [
  {"type": "polygon", "name": "Floor", "position": [0, -1, 0], "rotation": [0.6, 0, 0], "scale": [4, 1, 4],
   "points": [[-1,0,-1],[1,0,-1],[1,0,1],[-1,0,1]], "polygons": [[0,3,2,1]],
   "children": [{"type": "light", "name": "Lamp", "position": [0, 2, 0],
                 "light": {"color": [1, 0.5, 0.25], "brightness": 2, "range": 8}}]},
  {"type": "light", "name": "Key", "position": [3, 4, -5], "rotation": [0.4, 0.6, 0],
   "light": {"type": "spot", "color": [1, 0.9, 0.8], "brightness": 1.5, "range": 20,
             "innerAngle": 0.3, "outerAngle": 0.6, "shadows": true}},
  {"type": "null", "name": "Rig", "position": [1, 0, 0], "rotation": [1.2, 0.3, 0.2], "children": [
    {"type": "light", "name": "Sun", "rotation": [0, 1.2, 0], "light": {"type": "directional"}},
    {"type": "camera", "name": "View", "position": [0, 2, -6], "rotation": [0.1, 0.2, 0.3],
     "camera": {"horizontalFov": 0.8, "aspect": 1.7777778, "near": 0.25, "far": 500}}]}
]})";

TEST(SceneFile, LightsAndCamerasStandWhereTheDocumentHasThem)
{
    TempDir home, folder, out;
    const std::string path = WriteDocument(folder, "lit", kLitDocument);
    testing_support::ProgramResult run = Export(path, out.Path(), home);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(testing_support::SceneProblems(out / "lit.scene"), std::vector<std::string>{});
    const SceneLoad scene = ogre_support::LoadScene(out.Path(), "lit.scene");
    EXPECT_EQ(scene.status, 0) << scene.output;
    host::DocumentPtr document = Load(path);
    ExpectEntitiesWhereTheDocumentHasThem(*document, scene, {"Floor"});
    ASSERT_EQ(scene.lights.size(), 3u) << scene.output;
    ASSERT_EQ(scene.cameras.size(), 1u) << scene.output;
    ExpectLightsAndCamerasInPlace(*document, scene);

    // What OGRE 1.12 reads of the settings: colour times brightness, the
    // spot cone, the range with half the strength half way, shadows.
    const SceneLoad::Light* lamp = scene.LightNamed("Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->type, "point");
    ExpectNear(Ogre::Vector3(2, 1, 0.5f), lamp->diffuse, 1, "Lamp diffuse");
    ExpectNear(Ogre::Vector3(2, 1, 0.5f), lamp->specular, 1, "Lamp specular");
    EXPECT_FLOAT_EQ(lamp->range, 8);
    EXPECT_FLOAT_EQ(1 / (lamp->constant + lamp->linear * 4 + lamp->quadratic * 16), 0.5f);
    EXPECT_FALSE(lamp->shadows);
    const SceneLoad::Light* key = scene.LightNamed("Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->type, "spot");
    EXPECT_FLOAT_EQ(key->inner, 0.3f);
    EXPECT_FLOAT_EQ(key->outer, 0.6f);
    EXPECT_FLOAT_EQ(key->falloff, 1);
    EXPECT_FLOAT_EQ(key->range, 20);
    EXPECT_TRUE(key->shadows);
    const SceneLoad::Light* sun = scene.LightNamed("Sun");
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, "directional");
    ExpectNear(Ogre::Vector3(1, 1, 1), sun->diffuse, 1, "Sun diffuse");

    const SceneLoad::Camera* view = scene.CameraNamed("View");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->aspect, 1.7777778f);
    EXPECT_FLOAT_EQ(view->nearClip, 0.25f);
    EXPECT_FLOAT_EQ(view->farClip, 500);
    EXPECT_FLOAT_EQ(view->fovY, kOgreDefaultFovY);
    // The field of view OGRE 1.12 does not read: vertical, in degrees, as
    // the code OGRE keeps for it would read it.
    const std::optional<XmlElement> xml = testing_support::ReadXml(out / "lit.scene");
    ASSERT_TRUE(xml);
    const std::vector<const XmlElement*> cameras = xml->All("camera");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_NEAR(cameras[0]->Number("fov"), 2 * std::atan(std::tan(0.4) / 1.7777778) * 180 / M_PI, 1e-4);
}

struct ImportedCase {
    const char* model;
    const char* scene;  // the scene file, named after the model
    std::size_t lightsAndCameras;
};

void PrintTo(const ImportedCase& c, std::ostream* out) { *out << c.model; }

class ImportedModel : public testing::TestWithParam<ImportedCase> {};

// Models of several parts: each top-level object of the imported document
// a node, each entity with its object's world box, the parts below it
// included; the file's lights and cameras where it has them.
TEST_P(ImportedModel, EveryPartHasItsObjectsWorldBox)
{
    const ImportedCase& c = GetParam();
    const std::string path = testing_support::AssimpTestModel(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    TempDir home, out;
    testing_support::ProgramResult run = Export(path, out.Path(), home);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(testing_support::SceneProblems(out / c.scene), std::vector<std::string>{});
    const SceneLoad scene = ogre_support::LoadScene(out.Path(), c.scene);
    EXPECT_EQ(scene.status, 0) << scene.output;
    host::DocumentPtr document = Load(path);
    ASSERT_TRUE(document);
    std::vector<std::string> exported;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.Path()))
        if (entry.path().extension() == ".mesh")
            exported.push_back(entry.path().stem().string());
    EXPECT_EQ(scene.entities.size(), exported.size()) << scene.output;
    for (const SceneLoad::Entity& entity : scene.entities) {
        BaseObject* object = testing_support::ObjectNamed(*document, entity.name);
        ASSERT_NE(object, nullptr) << entity.name;
        ExpectSameBox(testing_support::DocumentWorldBox(object), entity.world, entity.name);
    }
    EXPECT_EQ(scene.lights.size() + scene.cameras.size(), c.lightsAndCameras) << scene.output;
    ExpectLightsAndCamerasInPlace(*document, scene);
}

INSTANTIATE_TEST_SUITE_P(Models, ImportedModel,
                         testing::Values(ImportedCase{"FBX/spider.fbx", "spider.scene", 2},
                                         ImportedCase{"OBJ/spider.obj", "spider.scene", 0},
                                         ImportedCase{"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                                                      "2CylinderEngine.scene", 1},
                                         ImportedCase{"Collada/lights.dae", "lights.scene", 5}));
