// Lights and cameras imported through assimp: their settings in the host's
// terms, and their objects standing and aimed as the file aims them: a
// host light shines, a host camera looks, along its object's +Z with +Y up,
// where the file gives a direction and up in the node's space.
#include <gtest/gtest.h>

#include <assimp/scene.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "c4d.h"
#include "document_files.h"
#include "document_placement.h"
#include "file_evaluation.h"
#include "test_support.h"

namespace {

using host::DMatrix;
using DVector = aiVector3t<double>;

host::DocumentPtr Import(const std::string& path)
{
    std::string error;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error);
    EXPECT_TRUE(document) << error;
    return document;
}

DVector Direction(const DMatrix& m, const aiVector3D& v)
{
    DMatrix linear = m;
    linear.a4 = linear.b4 = linear.c4 = 0;
    DVector turned = linear * DVector(v.x, v.y, v.z);
    return turned.Length() > 0 ? turned / turned.Length() : turned;
}

void ExpectAlong(const DVector& expected, const Vector& axis, const std::string& what)
{
    const double length = Len(axis);
    ASSERT_GT(length, 0) << what;
    const DVector actual(axis.x / length, axis.y / length, axis.z / length);
    EXPECT_LT((actual - expected).Length(), 1e-5) << what << ": expected " << expected.x << " " << expected.y << " "
                                                   << expected.z << ", the host has " << actual.x << " " << actual.y
                                                   << " " << actual.z;
}

void ExpectAt(const DVector& expected, const Vector& at, double size, const std::string& what)
{
    const DVector actual(at.x, at.y, at.z);
    EXPECT_LT((actual - expected).Length(), 1e-5 * (1 + size)) << what;
}

// The part of `up` at right angles to the unit vector `forward`, unit.
DVector Upright(const aiVector3D& up, const DVector& forward)
{
    DVector u(up.x, up.y, up.z);
    u -= forward * (u * forward);
    return u.Length() > 0 ? u / u.Length() : u;
}

struct AimCase {
    const char* model;
    bool positionInNode;  // the file's light and camera positions are the node's own
};

void PrintTo(const AimCase& c, std::ostream* out) { *out << c.model; }

class ImportedAim : public testing::TestWithParam<AimCase> {};

TEST_P(ImportedAim, LightsAndCamerasStandAndPointAsInTheFile)
{
    const AimCase& c = GetParam();
    const std::string path = testing_support::AssimpTestModel(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    host::DocumentPtr document = Import(path);
    ASSERT_TRUE(document);
    testing_support::FileEvaluation file(path);
    ASSERT_NE(file.Scene(), nullptr);
    const aiScene& scene = *file.Scene();
    ASSERT_GT(scene.mNumLights + scene.mNumCameras, 0u);
    auto check = [&](LONG type, const aiString& name, const aiVector3D& position, const aiVector3D& forward,
                     const aiVector3D* up) {
        SCOPED_TRACE(name.C_Str());
        const aiNode* node = scene.mRootNode->FindNode(name);
        BaseObject* object = testing_support::ObjectNamed(*document, name.C_Str(), type);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(object, nullptr);
        const DMatrix world = file.RestInWorld(node);
        const Matrix placed = testing_support::WorldRestPlacement(object);
        const aiVector3D offset = c.positionInNode ? position : aiVector3D();
        const DVector at = world * DVector(offset.x, offset.y, offset.z);
        ExpectAt(at, placed.off, at.Length(), "position");
        if (forward.Length() == 0)
            return;
        const DVector along = Direction(world, forward);
        ExpectAlong(along, placed.v3, "+Z");
        if (up != nullptr && up->Length() > 0)
            ExpectAlong(Upright(aiVector3D(static_cast<float>(Direction(world, *up).x),
                                           static_cast<float>(Direction(world, *up).y),
                                           static_cast<float>(Direction(world, *up).z)),
                                along),
                        placed.v2, "+Y");
    };
    for (unsigned i = 0; i < scene.mNumLights; ++i) {
        const aiLight& light = *scene.mLights[i];
        const bool point = light.mType == aiLightSource_POINT;
        check(Olight, light.mName, light.mPosition, point ? aiVector3D() : light.mDirection, nullptr);
    }
    for (unsigned i = 0; i < scene.mNumCameras; ++i) {
        const aiCamera& camera = *scene.mCameras[i];
        check(Ocamera, camera.mName, camera.mPosition, camera.mLookAt, &camera.mUp);
    }
}

INSTANTIATE_TEST_SUITE_P(Models, ImportedAim,
                         testing::Values(AimCase{"Collada/lights.dae", true}, AimCase{"Collada/cameras.dae", true},
                                         AimCase{"FBX/spider.fbx", true}, AimCase{"FBX/huesitos.fbx", true},
                                         AimCase{"glTF2/cameras/Cameras.gltf", true},
                                         AimCase{"BLEND/TorusLightsCams_250_compressed.blend", true},
                                         AimCase{"3DS/CameraRollAnimWithChildObject.3ds", false}));

// A glTF spot light, alone in its file.
const char* const kSpotGltf = "spot.gltf";
const char* const kSpotGltfText = R"({"asset": {"version": "2.0"}, "extensionsUsed": ["KHR_lights_punctual"],
  "extensions": {"KHR_lights_punctual": {"lights": [{"name": "Spot", "type": "spot", "color": [1, 0.5, 0.25],
    "intensity": 4, "spot": {"innerConeAngle": 0.2, "outerConeAngle": 0.5}}]}},
  "scenes": [{"nodes": [0]}], "scene": 0,
  "nodes": [{"name": "Spot", "translation": [1, 2, 3], "extensions": {"KHR_lights_punctual": {"light": 0}}}]})";

// The settings the host keeps, from what the files say.
TEST(ImportedSettings, LightsAndCamerasKeepWhatTheFileGives)
{
    struct Case {
        const char* model;
        LONG type;
        const char* object;
        std::function<void(const BaseContainer&)> check;
    };
    const std::vector<Case> cases = {
        // COLLADA: a point light weakened by a quadratic term (1 + 0.00111109 d^2 reaches 2 at 30).
        {"Collada/lights.dae", Olight, "Lamp",
         [](const BaseContainer& s) {
             EXPECT_EQ(s.GetLong(LIGHT_TYPE), LIGHT_TYPE_OMNI);
             EXPECT_EQ(s.GetLong(LIGHT_DETAILS_FALLOFF), LIGHT_DETAILS_FALLOFF_LINEAR);
             EXPECT_NEAR(s.GetReal(LIGHT_DETAILS_OUTERDISTANCE), 2 / std::sqrt(0.00111109), 1e-3);
         }},
        {"Collada/lights.dae", Olight, "Sun",
         [](const BaseContainer& s) {
             EXPECT_EQ(s.GetLong(LIGHT_TYPE), LIGHT_TYPE_DISTANT);
             EXPECT_EQ(s.GetLong(LIGHT_DETAILS_FALLOFF), LIGHT_DETAILS_FALLOFF_NONE);
         }},
        // Its spot's cone as assimp gives it: 45 degrees inside, 135 outside.
        {"Collada/lights.dae", Olight, "Spot",
         [](const BaseContainer& s) {
             EXPECT_EQ(s.GetLong(LIGHT_TYPE), LIGHT_TYPE_SPOT);
             EXPECT_FLOAT_EQ(s.GetReal(LIGHT_DETAILS_INNERANGLE), static_cast<Real>(M_PI / 4));
             EXPECT_FLOAT_EQ(s.GetReal(LIGHT_DETAILS_OUTERANGLE), static_cast<Real>(3 * M_PI / 4));
             EXPECT_EQ(s.GetVector(LIGHT_COLOR), Vector(1, 1, 1));
             EXPECT_EQ(s.GetReal(LIGHT_BRIGHTNESS), 1);
         }},
        // A hemisphere light, which the host does not have, is a point
        // light; this one is black.
        {"Collada/lights.dae", Olight, "Hemi",
         [](const BaseContainer& s) {
             EXPECT_EQ(s.GetLong(LIGHT_TYPE), LIGHT_TYPE_OMNI);
             EXPECT_EQ(s.GetReal(LIGHT_BRIGHTNESS), 0);
         }},
        // glTF: the intensity in the colour, the cone from the axis, and an
        // inverse square falloff, 1 / d^2, at half strength at the square root of 2.
        {kSpotGltf, Olight, "Spot",
         [](const BaseContainer& s) {
             EXPECT_EQ(s.GetLong(LIGHT_TYPE), LIGHT_TYPE_SPOT);
             EXPECT_EQ(s.GetVector(LIGHT_COLOR), Vector(1, 0.5f, 0.25f));
             EXPECT_EQ(s.GetReal(LIGHT_BRIGHTNESS), 4);
             EXPECT_FLOAT_EQ(s.GetReal(LIGHT_DETAILS_INNERANGLE), 0.4f);
             EXPECT_FLOAT_EQ(s.GetReal(LIGHT_DETAILS_OUTERANGLE), 1);
             EXPECT_FLOAT_EQ(s.GetReal(LIGHT_DETAILS_OUTERDISTANCE), 2 * std::sqrt(2.0f));
         }},
        // COLLADA's xfov is the whole horizontal angle, 49.13434 degrees.
        {"Collada/cameras.dae", Ocamera, "Camera",
         [](const BaseContainer& s) {
             EXPECT_NEAR(s.GetReal(CAMERAOBJECT_FOV), 49.13434 * M_PI / 180, 1e-6);
             EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_FRAME_ASPECT), 1.777778f);
             EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_NEAR_CLIPPING), 0.1f);
             EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_FAR_CLIPPING), 100);
         }},
        // An orthographic camera has no field of view: the host's default stays.
        {"glTF2/cameras/Cameras.gltf", Ocamera, "nodes[2]",
         [](const BaseContainer& s) {
             EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_FOV), 0.9272952f);
             EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_NEAR_CLIPPING), 0.01f);
         }},
        // FBX: 1 / (2.2222e-7 d^2) is half at d = 3000.
        {"FBX/spider.fbx", Olight, "Lamp",
         [](const BaseContainer& s) { EXPECT_NEAR(s.GetReal(LIGHT_DETAILS_OUTERDISTANCE), 6000, 0.1); }},
        // A file's aspect left unsaid leaves the host's.
        {"3DS/CameraRollAnimWithChildObject.3ds", Ocamera, "Camera01",
         [](const BaseContainer& s) { EXPECT_FLOAT_EQ(s.GetReal(CAMERAOBJECT_FRAME_ASPECT), 4.0f / 3); }},
    };
    testing_support::TempDir folder;
    testing_support::WriteFile(folder / kSpotGltf, kSpotGltfText);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.object);
        const std::string path =
            c.model == std::string(kSpotGltf) ? folder / kSpotGltf : testing_support::AssimpTestModel(c.model);
        if (path.empty())
            continue;
        host::DocumentPtr document = Import(path);
        ASSERT_TRUE(document);
        BaseObject* object = testing_support::ObjectNamed(*document, c.object, c.type);
        ASSERT_NE(object, nullptr);
        c.check(*object->GetDataInstance());
    }
}

}  // namespace
