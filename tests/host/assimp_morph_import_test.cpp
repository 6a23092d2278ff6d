// Morph targets imported through assimp: each animation mesh a target of
// its polygon object's pose morph tag, vertices welded only where every
// target moves them alike, each target's weight keyed at the file's own
// times, and the sample bound counting the animated weights.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <set>
#include <vector>

#include "c4d.h"
#include "document_files.h"
#include "gltf_fixture.h"
#include "test_support.h"

namespace {

constexpr char kMorphCube[] = "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf";

std::string Model(const std::string& relative)
{
    if (relative.find('/') == std::string::npos) {
        static testing_support::TempDir written;
        return gltf_fixture::WriteMorphCase(relative, written.Path());
    }
    return testing_support::AssimpTestModel(relative);
}

struct Imported {
    host::DocumentPtr document;
    std::string error;
    std::string notes;
};

Imported Import(const std::string& path, host::ImportOptions options = {})
{
    Imported result;
    result.document = host::LoadDocument(path, options, &result.error, &result.notes);
    return result;
}

const PolygonObject* FirstPolygonObject(const BaseObject* object)
{
    for (; object != nullptr; object = object->GetNext()) {
        if (object->GetType() == Opolygon)
            return static_cast<const PolygonObject*>(object);
        if (const PolygonObject* below = FirstPolygonObject(object->GetDown()))
            return below;
    }
    return nullptr;
}

const CAPoseMorphTag* PosesOf(const Imported& imported)
{
    const PolygonObject* object = FirstPolygonObject(imported.document->GetFirstObject());
    return object != nullptr ? static_cast<const CAPoseMorphTag*>(object->GetTag(Tposemorph)) : nullptr;
}

// The points the file's vertices weld to when vertices of one place and
// one position in every target become one.
std::size_t DistinctMotions(const aiMesh& mesh)
{
    std::set<std::vector<float>> motions;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        std::vector<float> key = {mesh.mVertices[v].x, mesh.mVertices[v].y, mesh.mVertices[v].z};
        for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t)
            for (float c : {mesh.mAnimMeshes[t]->mVertices[v].x, mesh.mAnimMeshes[t]->mVertices[v].y,
                            mesh.mAnimMeshes[t]->mVertices[v].z})
                key.push_back(c);
        motions.insert(key);
    }
    return motions.size();
}

struct TargetsCase {
    const char* model;
    std::vector<const char*> names;
    std::vector<Real> staticWeights;
    std::size_t points;  // as the file's vertices weld
};

void PrintTo(const TargetsCase& c, std::ostream* out) { *out << c.model; }

class ImportedTargets : public testing::TestWithParam<TargetsCase> {};

TEST_P(ImportedTargets, AreTheTargetsOfAPoseMorphTagOnPointsThatMoveAlike)
{
    const TargetsCase& c = GetParam();
    const std::string path = Model(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    EXPECT_EQ(imported.notes.find("morph"), std::string::npos) << imported.notes;
    const CAPoseMorphTag* poses = PosesOf(imported);
    ASSERT_NE(poses, nullptr);
    ASSERT_EQ(poses->GetMorphCount(), static_cast<LONG>(c.names.size()));
    const auto* object = static_cast<const PolygonObject*>(poses->GetObject());
    EXPECT_EQ(static_cast<std::size_t>(object->GetPointCount()), c.points);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(DistinctMotions(*scene->mMeshes[0]), c.points);
    for (LONG t = 0; t < poses->GetMorphCount(); ++t) {
        EXPECT_EQ(poses->GetMorph(t)->GetName().Utf8(), c.names[t]);
        EXPECT_FLOAT_EQ(poses->GetStaticWeight(t), c.staticWeights[t]);
        EXPECT_EQ(poses->GetMorph(t)->GetPointCount(), object->GetPointCount());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, ImportedTargets,
    testing::Values(TargetsCase{kMorphCube, {"", ""}, {0, 0}, 8},
                    TargetsCase{"several_targets", {"Smile", "Blink", "Blink"}, {0, 0.3f, 0}, 16},
                    // Each top corner's two vertices move apart: 4 points below, 8 above.
                    TargetsCase{"split_uv_targets", {"Flare", "Lift"}, {0, 0}, 12}));

// The cube's weights keyed every 1/30 s from 0 to 4.2 s: a key at each
// frame, at the file's weights.
TEST(ImportedWeights, KeyEachTargetAtTheFilesKeyTimes)
{
    const std::string path = Model(kMorphCube);
    if (path.empty())
        GTEST_SKIP() << kMorphCube << " is not installed";
    const Imported imported = Import(path);
    ASSERT_TRUE(imported.document) << imported.error;
    const CAPoseMorphTag* poses = PosesOf(imported);
    ASSERT_NE(poses, nullptr);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    const aiMeshMorphAnim& channel = *scene->mAnimations[0]->mMorphMeshChannels[0];
    LONG tracks = 0;
    for (const CTrack* track = poses->GetFirstCTrack(); track != nullptr; track = track->GetNext(), ++tracks) {
        SCOPED_TRACE("track " + std::to_string(tracks));
        EXPECT_EQ(track->GetDescriptionID(), poses->GetMorphID(tracks));
        ASSERT_EQ(track->GetCurve()->GetKeyCount(), static_cast<LONG>(channel.mNumKeys));
        for (LONG k = 0; k < track->GetCurve()->GetKeyCount(); ++k) {
            EXPECT_EQ(track->GetCurve()->GetKey(k)->GetFrame(), k);
            EXPECT_FLOAT_EQ(static_cast<float>(track->GetCurve()->GetKey(k)->GetValue()),
                            static_cast<float>(channel.mKeys[k].mWeights[tracks]));
        }
    }
    EXPECT_EQ(tracks, 2);
}

// A key between frames stays there; the animation's weight at its end
// (1.05 s, frame 31.5) holds to its last frame, 32.
TEST(ImportedWeights, KeepKeysBetweenFramesAndHoldToTheLastFrame)
{
    const Imported imported = Import(Model("several_targets"));
    ASSERT_TRUE(imported.document) << imported.error;
    const CAPoseMorphTag* poses = PosesOf(imported);
    ASSERT_NE(poses, nullptr);
    const CCurve& blink = *poses->GetFirstCTrack()->GetNext()->GetCurve();
    std::vector<double> frames, weights;
    for (LONG k = 0; k < blink.GetKeyCount(); ++k) {
        frames.push_back(blink.GetKey(k)->GetFrame());
        weights.push_back(blink.GetKey(k)->GetValue());
    }
    EXPECT_EQ(frames, (std::vector<double>{0, 12, 22.5, 31.5, 32}));
    EXPECT_EQ(weights, (std::vector<double>{0, 0.5, 1, 0, 0}));
}

// Three animated weights and no moving node: 33 frames and the 2 key times
// between them (22.5, 31.5) x 3 weights.
TEST(ImportedWeights, CountInTheSampleBound)
{
    const std::string path = Model("several_targets");
    host::ImportOptions options;
    options.maxSamples = 105;
    EXPECT_TRUE(Import(path, options).document);
    options.maxSamples = 104;
    const Imported refused = Import(path, options);
    EXPECT_FALSE(refused.document);
    EXPECT_EQ(refused.error, path + ": the animation \"Take\" lasts 1.05 s: 33 frames and 2 key times between them at "
                                   "30 fps x 0 animated objects and 3 animated pose weights = 105 samples, beyond the "
                                   "limit of 104 samples");
}

}  // namespace
