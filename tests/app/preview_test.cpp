// The host program's --preview: after the export, umbrix-view's sheet of
// every converted mesh beside it, and its picture of the scene file, named
// in the closing output; a mesh without a sheet is named as such, never as
// previewed.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using testing_support::FileExists;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunUmbrix;
using testing_support::TempDir;

const std::string kPngSignature = "\x89PNG\r\n\x1a\n";

// Exports the demo document, since no scene is among the arguments. Files and transcript go into
// `dir`, which also serves as the plug-in home, so runs with different folders share nothing.
ProgramResult ExportDemo(const TempDir& dir, std::vector<std::string> more)
{
    std::vector<std::string> args{"--all", "--material", "--converter", UMBRIX_OGRE_CONVERTER, "--plugin-home",
                                  dir.Path(), "-o", dir.Path(), "--transcript", dir / "transcript.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    return RunUmbrix(args);
}

// umbrix-view beside the umbrix program, as the preview runs it.
std::string Viewer()
{
    return (std::filesystem::path(UMBRIX_PROGRAM).parent_path() / "umbrix-view").string();
}

bool IsPng(const std::string& path)
{
    return ReadFile(path).compare(0, kPngSignature.size(), kPngSignature) == 0;
}

TEST(Preview, RendersASheetOfEveryConvertedMeshAndNamesThem)
{
    TempDir dir;
    ProgramResult run = ExportDemo(dir, {"--preview"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string closing =
        "2 objects successfully exported.\nPreview: " + (dir / "Body.png") + "\nPreview: " + (dir / "Props.png") + "\n";
    // Without this stop a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of showing the output.
    ASSERT_GE(run.out.size(), closing.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - closing.size()), closing) << run.out;
    EXPECT_TRUE(IsPng(dir / "Body.png"));
    EXPECT_TRUE(IsPng(dir / "Props.png"));
    // The previews are the host's own runs, not events of the command.
    EXPECT_EQ(ReadFile(dir / "transcript.jsonl").find("umbrix-view"), std::string::npos);
}

TEST(Preview, WithASceneFileItsPictureToo)
{
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"--all"},
                                                 std::vector<std::string>{"--no-all", "--object", "Props"}}) {
        TempDir dir;
        // The later -o counts: the folder, or the one object's file in it.
        std::vector<std::string> more = {"--preview", "--scene", "-o", mode.size() == 1 ? dir.Path() : dir / "Props"};
        more.insert(more.end(), mode.begin(), mode.end());
        ProgramResult run = ExportDemo(dir, more);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string scene = mode.size() == 1 ? dir / "demo.scene" : dir / "Props.scene";
        const std::string closing = "Preview: " + scene + ".png\n";
        ASSERT_GE(run.out.size(), closing.size()) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - closing.size()), closing) << run.out;
        EXPECT_TRUE(IsPng(scene + ".png"));
    }
}

TEST(Preview, SaysSoWhenNothingWasConvertedAndWithoutTheOptionRendersNothing)
{
    TempDir unconverted, plain;
    ProgramResult run = ExportDemo(unconverted, {"--preview", "--no-convert"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("No preview: no mesh was converted\n"), std::string::npos) << run.out;

    ProgramResult without = ExportDemo(plain, {});
    ASSERT_EQ(without.status, 0) << without.err;
    // Leaving off the first letter catches both "Preview: " and "No preview".
    EXPECT_EQ(without.out.find("review"), std::string::npos) << without.out;
    EXPECT_FALSE(FileExists(plain / "Body.png"));
}

// The binary skeleton holds its animations by name (Run before Walk); the
// preview shows the document's first take, as the viewer shows it when
// asked for it by name.
TEST(Preview, ShowsTheDocumentsFirstTake)
{
    TempDir dir;
    std::string scene = ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/demo.json");
    scene.insert(scene.find('{') + 1,
                 R"("takes": [{"name": "Walk", "first": 0, "last": 30}, {"name": "Run", "first": 30, "last": 60}],)");
    testing_support::WriteFile(dir / "takes.json", scene);
    ProgramResult run = RunUmbrix({dir / "takes.json", "--all", "--skeleton", "--all-takes", "--converter",
                                   UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path(), "--preview"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("Preview: " + (dir / "Body.png") + "\n"), std::string::npos) << run.out;
    for (const char* take : {"Walk", "Run"}) {
        ProgramResult shown = testing_support::RunProgram(
            {Viewer(), dir / "Body.mesh", "--animation", take, "-o", dir / (std::string(take) + ".png")});
        ASSERT_EQ(shown.status, 0) << shown.err;
    }
    EXPECT_EQ(ReadFile(dir / "Body.png"), ReadFile(dir / "Walk.png")) << "the preview is not of the first take";
    EXPECT_NE(ReadFile(dir / "Body.png"), ReadFile(dir / "Run.png"));
}

// Without a skeleton, the mesh's own pose animations: the first take too.
TEST(Preview, ShowsTheFirstTakeOfAMeshsPoses)
{
    TempDir dir;
    testing_support::WriteFile(dir / "poses.json", R"({"length": 2,
      "takes": [{"name": "Walk", "first": 0, "last": 30}, {"name": "Run", "first": 30, "last": 60}],
      "objects": [{"type": "polygon", "name": "Face", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
        "polygons": [[0,1,2,3]],
        "tags": [{"type": "posemorph", "targets": [{"name": "Lift", "points": [[0,0,0],[0,0,0],[0,1,0],[0,1,0]],
          "track": [{"frame": 0, "value": 0}, {"frame": 30, "value": 0.2}, {"frame": 60, "value": 1}]}]}]}]})");
    ProgramResult run = RunUmbrix({dir / "poses.json", "--all", "--poses", "--all-takes", "--converter",
                                   UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path(), "--preview"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("Preview: " + (dir / "Face.png") + "\n"), std::string::npos) << run.out;
    for (const char* take : {"Walk", "Run"}) {
        ProgramResult shown = testing_support::RunProgram(
            {Viewer(), dir / "Face.mesh", "--animation", take, "-o", dir / (std::string(take) + ".png")});
        ASSERT_EQ(shown.status, 0) << shown.err;
    }
    EXPECT_EQ(ReadFile(dir / "Face.png"), ReadFile(dir / "Walk.png")) << "the preview is not of the first take";
    EXPECT_NE(ReadFile(dir / "Face.png"), ReadFile(dir / "Run.png"));
}

// Keyframes only at the source's keys, and fewer of them, are not the
// document's frames: the preview shows frames at the document's rate (as
// the viewer does when told it), not at the spacing of the keyframes kept.
TEST(Preview, ShowsTheFramesAtTheDocumentsRateWhereTheKeyframesAreFewer)
{
    TempDir dir;
    testing_support::WriteFile(dir / "lift.json", R"({"fps": 24, "length": 2,
      "objects": [{"type": "polygon", "name": "Face", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
        "polygons": [[0,1,2,3]],
        "tags": [{"type": "posemorph", "targets": [{"name": "Lift", "points": [[0,0,0],[0,0,0],[0,1,0],[0,1,0]],
          "track": [{"frame": 0, "value": 0}, {"frame": 24, "value": 0.2}, {"frame": 48, "value": 1}]}]}]}]})");
    ProgramResult run = RunUmbrix({dir / "lift.json", "--all", "--poses", "--source-keys", "--reduce-keys", "0.001",
                                   "--converter", UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path(),
                                   "--preview"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_NE(run.out.find("Preview: " + (dir / "Face.png") + "\n"), std::string::npos) << run.out;
    // The keyframes kept lie a second apart, which the viewer would take
    // for the frames.
    for (const std::vector<std::string>& rate : {std::vector<std::string>{"--fps", "24"}, std::vector<std::string>{}}) {
        std::vector<std::string> args{Viewer(), dir / "Face.mesh", "-o", dir / (rate.empty() ? "Spaced.png" : "At24.png")};
        args.insert(args.end(), rate.begin(), rate.end());
        ProgramResult shown = testing_support::RunProgram(args);
        ASSERT_EQ(shown.status, 0) << shown.err;
    }
    EXPECT_EQ(ReadFile(dir / "Face.png"), ReadFile(dir / "At24.png")) << "the preview is not at the document's rate";
    EXPECT_NE(ReadFile(dir / "Face.png"), ReadFile(dir / "Spaced.png"));
}

TEST(Preview, NamesAMeshWhoseSheetCouldNotBeWrittenAndPreviewsTheOthers)
{
    TempDir dir;
    // A folder at the sheet's path makes writing Body.png fail while Props.png stays possible.
    std::filesystem::create_directory(dir / "Body.png");  // where the sheet would go
    ProgramResult run = ExportDemo(dir, {"--preview"});
    // A sheet that could not be written does not change the exit status: the export itself went
    // through.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("No preview of " + (dir / "Body.mesh") + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Preview: " + (dir / "Body.png")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Preview: " + (dir / "Props.png") + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("umbrix-view"), std::string::npos) << "the viewer's reason is shown: " << run.err;
}

}  // namespace

// Sheets of models whose looks the import must get right, kept in the
// build folder (model-sheets/) for a person to look at: textures the right
// way up (duck, milk truck, FBX box), skins standing and walking upright
// (Testwuson, BCN_Epileptic), Z-up files standing on Y (teapots,
// HUMAN.blend), each part of a model of many alone at its origin (spider).
class ModelSheets : public testing::TestWithParam<const char*> {};

TEST_P(ModelSheets, AreRenderedIntoTheBuildFolder)
{
    const std::string path = testing_support::AssimpTestModel(GetParam());
    if (path.empty())
        GTEST_SKIP() << GetParam() << " is not installed";
    const std::string folder =
        std::string(UMBRIX_BINARY_DIR) + "/model-sheets/" + std::filesystem::path(GetParam()).stem().string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TempDir home;
    ProgramResult run = RunUmbrix({path, "--all", "--uv", "--material", "--all-takes", "--converter",
                                   UMBRIX_OGRE_CONVERTER, "--plugin-home", home.Path(), "-o", folder, "--preview"});
    if (run.status != 0)  // a file without animations has no takes to choose
        run = RunUmbrix({path, "--all", "--uv", "--material", "--converter", UMBRIX_OGRE_CONVERTER, "--plugin-home",
                         home.Path(), "-o", folder, "--preview"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("No preview"), std::string::npos) << run.out;
    std::size_t sheets = 0;
    for (std::size_t at = run.out.find("Preview: "); at != std::string::npos; at = run.out.find("Preview: ", at + 1)) {
        const std::string sheet = run.out.substr(at + 9, run.out.find('\n', at) - at - 9);
        EXPECT_TRUE(IsPng(sheet)) << sheet;
        ++sheets;
    }
    EXPECT_GT(sheets, 0u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(AssimpModels, ModelSheets,
                         testing::Values("Collada/duck.dae", "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                                         "FBX/embedded_ascii/box.FBX", "X/Testwuson.X", "X/BCN_Epileptic.X",
                                         "Collada/teapots.DAE", "BLEND/HUMAN.blend", "FBX/spider.fbx"));
