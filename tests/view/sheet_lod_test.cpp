// The levels of detail on a sheet: after the poses, each generated level
// drawn with that level forced, so that an export's levels can be judged
// by eye; a mesh of more levels than the sheet shows says so.
#include <gtest/gtest.h>

#include <cstdlib>

#include "view_support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::TempDir;
using namespace view_support;

constexpr int kTile = 64;

// The demo's Body exported with `levels` levels of detail by umbrix-convert
// (-upgrade), which makes any number of them, each removing `percent` more
// of the vertices; the .mesh path.
std::string BodyWithLevels(const TempDir& dir, int levels, int percent)
{
    ProgramResult exported = testing_support::RunUmbrix({"--object", "Body", "--uv", "--material", "--no-convert",
                                                         "--plugin-home", dir.Path(), "-o", dir / "Body.mesh.xml"});
    EXPECT_EQ(exported.status, 0) << exported.out << exported.err;
    ProgramResult upgraded = testing_support::RunProgram(
        {UMBRIX_CONVERT_PROGRAM, "-q", "-upgrade", "-e", "-l", std::to_string(levels), "-d", "5", "-p", std::to_string(percent),
         dir / "Body.mesh.xml"});
    EXPECT_EQ(upgraded.status, 0) << upgraded.err;
    ProgramResult skeleton = testing_support::RunProgram({UMBRIX_CONVERT_PROGRAM, "-q", dir / "Body.skeleton.xml"});
    EXPECT_EQ(skeleton.status, 0) << skeleton.err;
    return dir / "Body.mesh";
}

TEST(SheetLevelsOfDetail, FollowThePosesEachDrawnAtItsLevel)
{
    TempDir dir;
    const std::string mesh = BodyWithLevels(dir, 2, 35);
    ProgramResult view = RunView({mesh, "--size", std::to_string(kTile), "--frames", "0"});
    ASSERT_EQ(view.status, 0) << view.err;
    EXPECT_NE(view.out.find(": 3 pictures, animation "), std::string::npos) << view.out;
    EXPECT_EQ(view.out.find("not shown"), std::string::npos) << view.out;

    // Each level has fewer triangles: the body loses its shape, level by
    // level, and so its outline.
    const view::Picture sheet = ReadPng(dir / "Body.png");
    const Coverage full = CoverageWhere(Tile(sheet, 0, 3, kTile), SkinTone);
    const Coverage last = CoverageWhere(Tile(sheet, 2, 3, kTile), SkinTone);
    ASSERT_GT(full.count, kTile * kTile / 20) << "the body is not drawn";
    EXPECT_GT(std::abs(last.count - full.count), full.count / 20) << "the last level looks like the full mesh";
}

TEST(SheetLevelsOfDetail, BeyondTheFirstEightAreNamedAsNotShown)
{
    TempDir dir;
    const std::string mesh = BodyWithLevels(dir, 10, 9);
    ProgramResult view = RunView({mesh, "--size", std::to_string(kTile), "--frames", "0"});
    ASSERT_EQ(view.status, 0) << view.err;
    EXPECT_NE(view.out.find(": 9 pictures, animation "), std::string::npos) << view.out;
    EXPECT_NE(view.out.find("2 further levels of detail not shown"), std::string::npos) << view.out;
}

}  // namespace
