// The bounds of a loaded document: a native scene whose frames times what
// moves in it (objects with tracks, animated pose weights) exceed the
// sample limit, or whose frame rate is beyond 1000, is refused when it is
// loaded, with the figures; an import's frame rate is refused before it
// starts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>

#include "document_files.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// `count` bones below a null, each moving between two keys, the second at
// `secondKey`.
std::string MovingBones(int count, const std::string& secondKey = "10")
{
    std::string bones;
    for (int i = 0; i < count; ++i)
        bones += std::string(i ? "," : "") + R"({"type": "bone", "tracks": {"position": [
            {"frame": 0, "value": [0, 0, 0]}, {"frame": )" + secondKey + R"(, "value": [0, 1, 0]}]}})";
    return R"({"type": "null", "children": [)" + bones + "]}";
}

// A quad with a pose morph tag of `animated` targets with keys and one without.
std::string PosedQuad(int animated)
{
    std::string targets = R"({"points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})";
    for (int i = 0; i < animated; ++i)
        targets += R"(, {"points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0]],
                         "track": [{"frame": 0, "value": 0}, {"frame": 5, "value": 1}]})";
    return R"({"type": "polygon", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "polygons": [[0,1,2,3]],
               "tags": [{"type": "posemorph", "targets": [)" + targets + "]}]}";
}

struct BoundsCase {
    const char* what;
    std::string scene;
    std::uint64_t maxSamples;
    std::string refusal;  // empty: the document is taken
};

void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.what; }

class NativeBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(NativeBounds, HoldWhenTheDocumentIsLoaded)
{
    TempDir dir;
    const std::string path = dir / "scene.json";
    WriteFile(path, GetParam().scene);
    host::ImportOptions options;
    options.maxSamples = GetParam().maxSamples;
    std::string error;
    host::DocumentPtr document = host::LoadDocument(path, options, &error);
    if (GetParam().refusal.empty()) {
        EXPECT_TRUE(document) << error;
        return;
    }
    EXPECT_FALSE(document);
    EXPECT_EQ(error, path + ": " + GetParam().refusal);
}

const BoundsCase kBoundsCases[] = {
    {"a thousand moving bones over two million frames",
     R"({"lastFrame": 2000000, "objects": [)" + MovingBones(1000) + "]}", host::kDefaultMaxSamples,
     "the document lasts 66666.7 s: 2000001 frames at 30 fps x 1000 animated objects = 2000001000 samples, "
     "beyond the limit of 4000000 samples"},
    {"just within the limit", R"({"fps": 25, "lastFrame": 99, "objects": [)" + MovingBones(3) + "]}", 300, ""},
    {"one sample beyond", R"({"fps": 25, "lastFrame": 99, "objects": [)" + MovingBones(3) + "]}", 299,
     "the document lasts 3.96 s: 100 frames at 25 fps x 3 animated objects = 300 samples, beyond the limit of 299 "
     "samples"},
    {"animated pose weights count too",
     R"({"lastFrame": 99, "objects": [)" + MovingBones(1) + "," + PosedQuad(2) + "]}", 299,
     "the document lasts 3.3 s: 100 frames at 30 fps x 1 animated objects and 2 animated pose weights = 300 "
     "samples, beyond the limit of 299 samples"},
    // Each bone keyed at 10.5 and at 120.25, beyond the timeline: an export
    // at the source's keys samples 10.5 besides the frames.
    {"key times between frames count too",
     R"({"lastFrame": 99, "objects": [)" + MovingBones(2, "10.5") + "," + MovingBones(1, "120.25") + "]}", 302,
     "the document lasts 3.3 s: 100 frames and 1 key times between them at 30 fps x 3 animated objects = 303 "
     "samples, beyond the limit of 302 samples"},
    {"what does not move counts for nothing",
     R"({"lastFrame": 2147483647, "objects": [)" + PosedQuad(0) + R"(, {"type": "bone"}]})", 1, ""},
    {"a frame rate of a thousand", R"({"fps": 1000, "length": 1})", host::kDefaultMaxSamples, ""},
    {"a frame rate beyond a thousand", R"({"fps": 1001})", host::kDefaultMaxSamples,
     "the frame rate of 1001 fps is beyond the limit of 1000"},
};

INSTANTIATE_TEST_SUITE_P(DocumentBounds, NativeBounds, testing::ValuesIn(kBoundsCases),
                         [](const testing::TestParamInfo<BoundsCase>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// An import at a frame rate beyond the bound is refused before assimp reads
// anything: the file need not even exist.
TEST(DocumentBounds, AnImportsFrameRateIsRefusedBeforeItStarts)
{
    host::ImportOptions options;
    options.fps = 5000;
    std::string error;
    EXPECT_FALSE(host::LoadDocument("/nonexistent/walk.fbx", options, &error));
    EXPECT_EQ(error, "/nonexistent/walk.fbx: the frame rate of 5000 fps is beyond the limit of 1000");
}

}  // namespace
