// Imports in a child process: the document that reaches the host is the
// one the importer built, bit for bit; a crash, a hang, an exhausted
// memory or stack inside assimp and an animation beyond the sample bound
// are refusals, and the host carries on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "assimp_importer.h"
#include "document_compare.h"
#include "document_files.h"
#include "import_process.h"
#include "signal_handling.h"
#include "test_support.h"

namespace {

using testing_support::AssimpTestModel;
using testing_support::kSanitized;
using testing_support::TempDir;
using testing_support::WriteFile;

// A hang is cut off after this long.
constexpr double kShortTimeLimit = 2;

struct Import {
    host::DocumentPtr document;
    std::string error;
    std::string notes;
};

Import Load(const std::string& path, const host::ImportOptions& options = {})
{
    Import result;
    result.document = host::LoadDocument(path, options, &result.error, &result.notes);
    return result;
}

// The first `bytes` of an assimp test model, in `folder` under its own name.
std::string Truncated(const TempDir& folder, const std::string& model, std::size_t bytes)
{
    const std::string whole = testing_support::ReadFile(AssimpTestModel(model));
    const std::string path = folder / model.substr(model.rfind('/') + 1);
    WriteFile(path, whole.substr(0, bytes));
    return path;
}

class ChildImport : public testing::TestWithParam<const char*> {};

TEST_P(ChildImport, GivesTheImportersDocumentBitForBit)
{
    const std::string path = AssimpTestModel(GetParam());
    if (path.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    host::ImportOptions options;
    options.fps = 24;
    std::string error, notes;
    host::DocumentPtr direct = host::ImportWithAssimp(path, options, &error, &notes);
    ASSERT_TRUE(direct) << error;
    Import child = Load(path, options);
    ASSERT_TRUE(child.document) << child.error;
    EXPECT_EQ(testing_support::FirstDifference(*direct, *child.document), "");
    EXPECT_EQ(child.notes, notes);
}

INSTANTIATE_TEST_SUITE_P(Models, ChildImport,
                         testing::Values("glTF2/simple_skin/simple_skin.gltf", "X/anim_test.x", "X/Testwuson.X",
                                         "FBX/huesitos.fbx",
                                         "Collada/duck.dae", "OBJ/spider.obj", "Collada/cube_with_2UVs.DAE",
                                         "3DS/RotatingCube.3DS", "MD5/SimpleCube.md5mesh",
                                         "glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                         "glTF2/glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Files that break assimp 5.2.5 itself (its own `assimp info` fails on them
// too). A crash ends the child by its signal, or, where AddressSanitizer
// catches it first, with the sanitizer's exit status.
TEST(ChildImport, CrashesAndHangsInsideAssimpAreRefusals)
{
    TempDir folder;
    const std::string crashed = kSanitized ? "the importer stopped with status 1" : "the importer crashed (";
    const struct {
        const char* model;
        std::size_t bytes;
        std::string reason;  // the start of it
    } cases[] = {
        {"X/test_cube_binary.x", 2534, "the importer crashed (Aborted)"},  // an ai_assert
        {"MD5/SimpleCube.md5mesh", 1075, crashed},
        {"SMD/triangle.smd", 22, "the import took longer than the limit of 2 s"},
    };
    host::ImportOptions options;
    options.timeLimitSeconds = kShortTimeLimit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        if (AssimpTestModel(c.model).empty())
            continue;
        const std::string path = Truncated(folder, c.model, c.bytes);
        Import import = Load(path, options);
        EXPECT_FALSE(import.document);
        EXPECT_EQ(import.error.rfind("assimp could not read " + path + ": " + c.reason, 0), 0u) << import.error;
    }
}

// A node chain far deeper than any scene the host reads.
TEST(ChildImport, RunawayRecursionEndsInTheChild)
{
    TempDir folder;
    constexpr int kDepth = 200000;
    std::string nodes;
    for (int i = 0; i < kDepth; ++i)
        nodes += std::string(i == 0 ? "" : ",") + "{\"children\":[" + std::to_string(i + 1) + "]}";
    nodes += ",{}";
    const std::string path = folder / "chain.gltf";
    WriteFile(path, R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[)" + nodes + "]}");
    Import import = Load(path);
    EXPECT_FALSE(import.document);
    EXPECT_EQ(import.error.rfind("assimp could not read " + path + ": the importer ", 0), 0u) << import.error;
}

TEST(ChildImport, MemoryBeyondTheLimitIsARefusal)
{
    if (kSanitized)
        GTEST_SKIP() << "AddressSanitizer's reserved address space leaves no room for a limit";
    TempDir folder;
    const std::string path = folder / "large.obj";
    std::string obj;
    for (int i = 0; i < 300000; ++i)
        obj += "v " + std::to_string(i) + " 0 0\n";
    for (int i = 1; i + 2 <= 300000; i += 3)
        obj += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
    WriteFile(path, obj);
    host::ImportOptions options;
    options.memoryLimitBytes = std::uint64_t{96} << 20;
    Import import = Load(path, options);
    EXPECT_FALSE(import.document) << "the import fit after all";
    EXPECT_NE(import.error.find(path + ": "), std::string::npos) << import.error;
    // And with the machine's default the same file imports.
    EXPECT_TRUE(Load(path).document);
}

// One node moving to a single key at a million seconds: 30 000 001 frames.
std::string FarKeyGltf()
{
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"Mover"}],
      "buffers":[{"byteLength":16,"uri":"data:application/octet-stream;base64,ACR0SQAAAAAAAAAAAAAAAA=="}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":4},{"buffer":0,"byteOffset":4,"byteLength":12}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":1,"type":"SCALAR","min":[1000000],"max":[1000000]},
                   {"bufferView":1,"componentType":5126,"count":1,"type":"VEC3"}],
      "animations":[{"name":"Drift","channels":[{"sampler":0,"target":{"node":0,"path":"translation"}}],
                     "samplers":[{"input":0,"output":1}]}]})";
}

TEST(ChildImport, AnimationBeyondTheSampleBoundIsRefusedBeforeSampling)
{
    TempDir folder;
    const std::string far = folder / "far.gltf";
    WriteFile(far, FarKeyGltf());
    Import import = Load(far);
    EXPECT_FALSE(import.document);
    EXPECT_EQ(import.error, far + ": the animation \"Drift\" lasts 1e+06 s: 30000001 frames at 30 fps x 1 animated "
                                  "objects = 30000001 samples, beyond the limit of 4000000 samples");

    // The bound is the size itself: 166 frames of one bone.
    const std::string skin = AssimpTestModel("glTF2/simple_skin/simple_skin.gltf");
    if (skin.empty())
        GTEST_SKIP() << "simple_skin.gltf is not installed";
    host::ImportOptions options;
    options.maxSamples = 166;
    EXPECT_TRUE(Load(skin, options).document);
    options.maxSamples = 165;
    import = Load(skin, options);
    EXPECT_FALSE(import.document);
    EXPECT_NE(import.error.find("= 166 samples, beyond the limit of 165 samples"), std::string::npos) << import.error;
}

// The bound counts the frames of every animation imported: Testwuson.X's
// three take 140 frames one after another, its first alone 30.
TEST(ChildImport, SampleBoundCountsEveryAnimation)
{
    const std::string path = AssimpTestModel("X/Testwuson.X");
    if (path.empty())
        GTEST_SKIP() << "Testwuson.X is not installed";
    host::ImportOptions options;
    options.maxSamples = 1;
    Import all = Load(path, options);
    EXPECT_FALSE(all.document);
    EXPECT_EQ(all.error.rfind(path + ": the 3 animations last 4.56667 s together (the longest \"Wuson_Walk\", "
                                     "3.6 s): 140 frames at 30 fps x ", 0), 0u) << all.error;
    options.take = "Wuson_Run";
    Import one = Load(path, options);
    EXPECT_EQ(one.error.rfind(path + ": the animation \"Wuson_Run\" lasts 0.966667 s: 30 frames at 30 fps x ", 0), 0u)
        << one.error;
}

// A skin whose inverse bind matrix is all zeros: the bone's placement has
// no finite number, and no such document reaches the host.
// The file's key times between frames are samples too: 8 keys every
// 0.04 s give 10 frames at 30 fps and 6 keys between them, for 4 objects.
TEST(ChildImport, SampleBoundCountsTheKeyTimesBetweenFrames)
{
    const std::string path = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/keys_between_frames.bvh";
    host::ImportOptions options;
    options.maxSamples = 64;
    EXPECT_TRUE(Load(path, options).document);
    options.maxSamples = 63;
    const Import import = Load(path, options);
    EXPECT_EQ(import.error, path + ": the animation \"Motion\" lasts 0.28 s: 10 frames and 6 key times between them "
                                   "at 30 fps x 4 animated objects = 64 samples, beyond the limit of 63 samples");
}

TEST(ChildImport, DocumentWithoutFiniteNumbersIsRefused)
{
    TempDir folder;
    const std::string path = folder / "zero_bind.gltf";
    WriteFile(path, R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
      "nodes":[{"name":"Body","mesh":0,"skin":0},{"name":"Joint"}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2}}]}],
      "skins":[{"joints":[1],"inverseBindMatrices":3}],
      "buffers":[{"byteLength":160,"uri":"data:application/octet-stream;base64,)"
                    "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAA"
                    "AAAAAAAAAIA/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                    "AAAAAAAAAAAAAA==" R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},
                     {"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":64}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                   {"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},
                   {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
                   {"bufferView":3,"componentType":5126,"count":1,"type":"MAT4"}]})");
    Import import = Load(path);
    EXPECT_FALSE(import.document);
    EXPECT_EQ(import.error.rfind(path + ": ", 0), 0u) << import.error;
    EXPECT_NE(import.error.find("not finite"), std::string::npos) << import.error;
}

TEST(ChildImport, BreakRequestStopsTheImport)
{
    const std::string path = AssimpTestModel("Collada/duck.dae");
    if (path.empty())
        GTEST_SKIP() << "duck.dae is not installed";
    host::RequestBreak();
    Import import = Load(path);
    host::ClearBreak();
    EXPECT_FALSE(import.document);
    EXPECT_EQ(import.error, path + ": the import was interrupted");
}

// The folder for the images a file holds inside it is the host's from the
// start: a document takes it over when images were written into it, and
// an import stopped after writing them leaves nothing behind.
TEST(ChildImport, ImageFoldersAreNeverLeftBehind)
{
    TempDir temporary;
    const char* earlier = std::getenv("TMPDIR");
    const std::string restore = earlier != nullptr ? earlier : "";
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    auto entries = [&] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temporary.Path()))
            ++count;
        return count;
    };

    host::ImportOptions stopped;
    stopped.timeLimitSeconds = 1;
    stopped.maxSamples = std::numeric_limits<std::uint64_t>::max();
    Import slow = Load(std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/slow_textured.gltf", stopped);
    EXPECT_FALSE(slow.document);
    EXPECT_NE(slow.error.find("the import took longer than the limit of 1 s"), std::string::npos) << slow.error;
    EXPECT_EQ(entries(), 0u);

    const std::string boxed = AssimpTestModel("glTF2/BoxTextured-glTF-Binary/BoxTextured.glb");
    if (!boxed.empty()) {
        Import box = Load(boxed);
        ASSERT_TRUE(box.document) << box.error;
        const std::string kept = box.document->GetKeptFolder();
        EXPECT_EQ(kept.rfind(temporary.Path(), 0), 0u) << kept;
        EXPECT_TRUE(testing_support::FileExists(kept + "/BoxTextured-0.png"));
        box.document.reset();
        EXPECT_EQ(entries(), 0u);
    }
    Import plain = Load(AssimpTestModel("Collada/duck.dae"));
    EXPECT_EQ(entries(), 0u);

    if (earlier != nullptr)
        setenv("TMPDIR", restore.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// The default limit: 30 s, and 10 s more for each MiB of the file and of
// the files it names, at most 600 s.
TEST(ImportTimeLimit, GrowsWithTheFileAndTheFilesItNames)
{
    TempDir folder;
    constexpr std::uintmax_t kMiB = 1 << 20;
    auto sized = [&](const std::string& name, std::uintmax_t bytes) {
        WriteFile(folder / name, "");
        std::filesystem::resize_file(folder / name, bytes);
    };
    sized("buffer.bin", 2 * kMiB);
    sized("my image.png", kMiB);
    sized("shapes.mtl", 3 * kMiB);
    sized("huge.fbx", 100 * kMiB);
    WriteFile(folder / "truncated.smd", "version 1\nnodes\n0 \"r");
    WriteFile(folder / "model.gltf", R"({"buffers": [{"uri" : "buffer.bin"}, {"uri": "data:application/octet-stream;base64,AAAA"}],
        "images": [{"uri": "my%20image.png"}, {"uri": "missing.png"}]})");
    WriteFile(folder / "shapes.obj", "# a comment\nmtllib shapes.mtl\nv 0 0 0\n");
    const struct {
        const char* file;
        double seconds;
    } cases[] = {
        {"truncated.smd", 30}, {"model.gltf", 60}, {"shapes.obj", 60}, {"huge.fbx", 600}, {"missing.obj", 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::ImportSecondsFor(folder / c.file), c.seconds) << c.file;
}

TEST(ChildImport, OnlyRegularFilesAreImported)
{
    Import import = Load("/dev/zero");
    EXPECT_FALSE(import.document);
    EXPECT_EQ(import.error, "/dev/zero: not a regular file");
}

}  // namespace
