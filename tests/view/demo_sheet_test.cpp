// Umbrix's own export, converted by OgreXMLConverter, as umbrix-view shows
// it: the demo document's skinned, animated Body and its Props.
#include <gtest/gtest.h>

#include "view_support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::TempDir;
using namespace view_support;

constexpr int TILE = 64;

TEST(DemoSheet, UmbrixExportsRenderWithTheirAnimationAndMissingMaterialsNamed)
{
    TempDir dir;
    ProgramResult exported =
        testing_support::RunUmbrix({"--all", "--uv", "--normals", "--material", "--skeleton", "--convert", "--converter",
                                    UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path()});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;

    // The demo has no .material scripts: its materials are missing.
    ProgramResult body = RunView({dir / "Body.mesh", "--size", std::to_string(TILE), "--frames", "3"});
    ASSERT_EQ(body.status, 0) << body.err;
    EXPECT_NE(body.out.find(": 4 pictures, animation "), std::string::npos) << body.out;
    EXPECT_NE(body.out.find("missing material Skin"), std::string::npos) << body.out;
    view::Picture sheet = ReadPng(dir / "Body.png");
    const Rgb magenta{255, 0, 255};
    Coverage start = CoverageOf(Tile(sheet, 1, 4, TILE), magenta, 2);
    Coverage middle = CoverageOf(Tile(sheet, 2, 4, TILE), magenta, 2);
    ASSERT_GT(start.count, 0);
    EXPECT_GT(std::abs(middle.centreX - start.centreX) + std::abs(middle.count - start.count), 1)
        << "the animation does not move the body";

    ProgramResult props = RunView({dir / "Props.mesh", "--size", std::to_string(TILE)});
    ASSERT_EQ(props.status, 0) << props.err;
    EXPECT_NE(props.out.find(": 1 picture, no animation"), std::string::npos) << props.out;
    EXPECT_NE(props.out.find("missing material Wood"), std::string::npos) << props.out;
    EXPECT_NE(props.out.find("missing material Metal"), std::string::npos) << props.out;
}

}  // namespace
