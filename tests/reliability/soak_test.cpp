// A long run: export-all of a document with a thousand rigged objects of one
// material, repeated in one process. Every run writes every file whole, the
// material scripts among them, and the heap stays flat from run to run
// (nothing kept, nothing leaked).
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_checks.h"
#include "export_run.h"
#include "materials/script_definitions.h"
#include "test_support.h"

namespace {

using testing_support::kSanitized;

// The sanitizers make each of the host's large file buffers cost a map and
// unmap of memory; a smaller document keeps the sanitized run short.
constexpr int kObjects = kSanitized ? 300 : 1000;
constexpr int kRuns = 20;
// Runs that may still grow the heap (first-use caches of the libraries).
constexpr int kWarmUpRuns = 2;
// The sanitizer counts allocated bytes exactly. glibc's figure also counts
// the chunks its per-thread cache keeps back, which moves by a few hundred
// bytes with the sizes that pass through; a leak of even one byte per
// object grows the heap by a thousand bytes a run and passes this in a few.
constexpr std::size_t kAllowedDrift = kSanitized ? 0 : 4096;

// One object: a cube with texture coordinates, a material, a weight map
// and an animated bone, named by its number. Its weights are whole, so the
// weight audit has no console line for it: a thousand lines a run keep a
// few kilobytes more in glibc's caches, which its heap figure counts.
std::string CubeObject(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Cube %04d", number);
    return std::string(R"({"type": "polygon", "name": ")") + name + R"(", "position": [)" + std::to_string(number) +
           R"(, 0, 0],
      "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0],[0,0,1],[1,0,1],[1,1,1],[0,1,1]],
      "polygons": [[0,1,2,3],[4,5,6,7],[0,1,5,4],[2,3,7,6],[0,3,7,4],[1,2,6,5]],
      "tags": [
        {"type": "uvw", "uv": [[[0,0],[1,0],[1,1],[0,1]],[[0,0],[1,0],[1,1],[0,1]],[[0,0],[1,0],[1,1],[0,1]],
                               [[0,0],[1,0],[1,1],[0,1]],[[0,0],[1,0],[1,1],[0,1]],[[0,0],[1,0],[1,1],[0,1]]]},
        {"type": "texture", "material": "Skin"},
        {"type": "vertexmap", "name": "W", "values": [1,1,1,1,1,1,1,1]}],
      "children": [{"type": "bone", "name": "Bone",
                    "tags": [{"type": "restriction", "names": ["W"]}],
                    "tracks": {"rotation": [{"frame": 0, "value": [0,0,0]}, {"frame": 6, "value": [1,0,0]}]}}]})";
}

std::string ThousandCubes()
{
    std::string objects;
    for (int i = 0; i < kObjects; ++i)
        objects += (i == 0 ? "" : ",\n") + CubeObject(i);
    return R"({"fps": 30, "length": 0.2, "materials": [{"name": "Skin"}], "objects": [)" + objects + "]}";
}

TEST(SoakTest, RepeatedExportOfAThousandObjectsKeepsTheHeapFlat)
{
    testing_support::TempDir home, out;
    host::DocumentPtr document = testing_support::SceneFromJson(ThousandCubes());
    ASSERT_TRUE(document);
    reliability::ExportChoices choices;
    std::vector<std::size_t> heapAfterRun;
    heapAfterRun.reserve(kRuns);  // its own growth must not count
    for (int run = 0; run < kRuns; ++run) {
        reliability::ExportRun result = reliability::RunExport(document.get(), out.Path(), choices, home.Path());
        ASSERT_EQ(result.result, 1);
        const std::string counted = std::to_string(kObjects) + " objects successfully exported.";
        ASSERT_EQ(result.messages, std::vector<std::string>{counted});
        heapAfterRun.push_back(reliability::HeapBytesInUse());
    }
    for (int run = kWarmUpRuns; run < kRuns; ++run)
        EXPECT_LE(heapAfterRun[run], heapAfterRun[kWarmUpRuns - 1] + kAllowedDrift)
            << "the heap grew by " << (heapAfterRun[run] - heapAfterRun[kWarmUpRuns - 1]) << " bytes by run "
            << run + 1;

    // A mesh, a skeleton and a material script per object; the material
    // they share is defined in one script of the folder.
    reliability::DirectoryContents written = reliability::ReadDirectory(out.Path());
    EXPECT_EQ(written.files.size(), 3u * kObjects);
    EXPECT_TRUE(written.others.empty());
    std::vector<std::string> defined;
    for (const auto& [name, content] : written.files)
        if (name.size() > 9 && name.compare(name.size() - 9, 9, ".material") == 0)
            for (const std::string& material : DefinedMaterials(content.data(), content.size()))
                defined.push_back(name + ": " + material);
    EXPECT_EQ(defined, std::vector<std::string>{"Cube 0000.material: Skin"});
    for (int number : {0, kObjects / 2, kObjects - 1}) {
        char base[32];
        std::snprintf(base, sizeof base, "Cube %04d", number);
        EXPECT_EQ(testing_support::ExportProblems(out / (std::string(base) + ".mesh.xml"),
                                                  out / (std::string(base) + ".skeleton.xml")),
                  std::vector<std::string>{});
    }
    RecordProperty("heap_after_first_run", static_cast<int>(heapAfterRun.front()));
    RecordProperty("heap_after_last_run", static_cast<int>(heapAfterRun.back()));
    RecordProperty("sanitized", kSanitized);
}

}  // namespace
