// The host program on files it imports through assimp: an unreadable file
// or a broken scene stops it before anything is written, and what a model
// holds beyond the document is said once on standard error.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// A model that is not installed comes back as an empty path, which callers must test before they
// run the program on it.
std::string Model(const std::string& relative)
{
    return testing_support::AssimpTestModel(relative);
}

// Counts hidden entries too, leaving out only "." and "..", so a leftover dot file makes a test
// for an empty output folder fail. A folder that cannot be opened counts as 0.
std::size_t EntriesIn(const std::string& folder)
{
    std::size_t count = 0;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir))
            count += std::string(entry->d_name) != "." && std::string(entry->d_name) != ".." ? 1 : 0;
        closedir(dir);
    }
    return count;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count: "aa" occurs
    // twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(UmbrixProgramImport, UnreadableFileExitsWithAssimpsReasonAndWritesNothing)
{
    testing_support::TempDir folder;
    const std::string bad = folder / "bad.glb";
    testing_support::WriteFile(bad, "glTF? no, garbage");
    testing_support::TempDir output;
    // The same file is read by assimp inside the test to learn the reason the program should
    // print. The importer has to stay alive until the comparison, because it owns the text that
    // GetErrorString() returns.
    Assimp::Importer importer;
    ASSERT_EQ(importer.ReadFile(bad, aiProcess_JoinIdenticalVertices), nullptr);
    const testing_support::ProgramResult run = testing_support::RunUmbrix({bad, "--all", "-o", output.Path()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(bad + ": " + importer.GetErrorString()), std::string::npos) << run.err;
    EXPECT_EQ(EntriesIn(output.Path()), 0u);
}

// The parameter is a model's path relative to the root of assimp's test models, as Model() takes
// it.
class BrokenScene : public testing::TestWithParam<const char*> {};

// assimp reads these files, but the scenes it makes are broken (null nodes,
// numbers that are not finite).
TEST_P(BrokenScene, ExitsWithTheReasonAndWritesNothing)
{
    const std::string model = Model(GetParam());
    if (model.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    testing_support::TempDir output;
    const testing_support::ProgramResult run =
        testing_support::RunUmbrix({model, "--all", "--uv", "--material", "--no-convert", "-o", output.Path()});
    EXPECT_EQ(run.status, 2);
    // Only the path and the colon are compared, so the wording of the reason is left open for all
    // three models.
    EXPECT_NE(run.err.find(model + ": "), std::string::npos) << run.err;
    EXPECT_EQ(EntriesIn(output.Path()), 0u);
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, BrokenScene,
                         testing::Values("RAW/WithColor.raw", "RAW/WithTexture.raw",
                                         "glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb"));

// A crash and a hang inside assimp 5.2.5, and an animation beyond the
// bound: each refused with status 2 before anything is written.
TEST(UmbrixProgramImport, BrokenModelsAreRefusedWithStatusTwo)
{
    testing_support::TempDir folder;
    const struct {
        const char* model;
        // How many leading bytes of the model to keep; 0 runs the program on the installed file
        // itself.
        std::size_t bytes;
        std::vector<std::string> options;
        const char* message;
    } cases[] = {
        {"X/test_cube_binary.x", 2534, {}, ": the importer crashed (Aborted)"},
        {"SMD/triangle.smd", 22, {"--import-timeout", "1"}, ": the import took longer than the limit of 1 s"},
        {"glTF2/simple_skin/simple_skin.gltf", 0, {"--max-samples", "100"}, ", beyond the limit of 100 samples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        std::string path = Model(c.model);
        // GTEST_SKIP would return from the whole test, so a model that is not installed is passed
        // over here and the other cases still run.
        if (path.empty())
            continue;
        if (c.bytes > 0) {
            // The part after the slash keeps the file's extension, which assimp uses to choose an
            // importer: "SMD/triangle.smd" becomes "cut-triangle.smd". The cut copy goes into its
            // own folder, so it never counts as output.
            const std::string cut = folder / ("cut-" + std::string(c.model).substr(std::string(c.model).find('/') + 1));
            testing_support::WriteFile(cut, testing_support::ReadFile(path).substr(0, c.bytes));
            path = cut;
        }
        // A fresh folder for each case, so that whatever is found in it was written by this run.
        testing_support::TempDir output;
        std::vector<std::string> args{path, "--all", "--no-convert", "-o", output.Path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const testing_support::ProgramResult run = testing_support::RunUmbrix(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(EntriesIn(output.Path()), 0u);
    }
}

TEST(UmbrixProgramImport, WhatIsLeftOutIsSaidOnceAndTheRestExported)
{
    const std::string model = Model("X/Testwuson.X");
    if (model.empty())
        GTEST_SKIP() << "Testwuson.X is not installed";
    testing_support::TempDir output;
    // The take that is asked for is Wuson_Run, so the message has to name the other two
    // animations, in this order.
    const testing_support::ProgramResult run =
        testing_support::RunUmbrix({model, "--take", "Wuson_Run", "--all", "--no-convert", "-o", output.Path()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Exactly one occurrence is required, which catches a message repeated for each exported
    // object as well as a missing one. The next check keeps it off standard output.
    EXPECT_EQ(Occurrences(run.err, model + ": 2 further animations not imported (Wuson_Walk, Wuson_Bind)"), 1u)
        << run.err;
    EXPECT_EQ(Occurrences(run.out, "further animations"), 0u) << run.out;
    EXPECT_GT(EntriesIn(output.Path()), 0u);
}

}  // namespace
