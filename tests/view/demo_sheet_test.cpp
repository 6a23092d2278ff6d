// Umbrix's own export, converted by OgreXMLConverter, as umbrix-view shows
// it: the demo document's skinned, animated Body in its textured material,
// and its Props.
#include <gtest/gtest.h>

#include "view_support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::TempDir;
using namespace view_support;

constexpr int TILE = 64;

// The skin's image is a warm tone: lit or in shade, red stays well above
// blue, which the grey ground, the grid and white never do.
bool SkinTone(const Rgb& colour)
{
    constexpr int kWarmth = 25, kLeastRed = 60;
    return colour.red >= kLeastRed && colour.red - colour.blue >= kWarmth;
}

TEST(DemoSheet, UmbrixExportsRenderWithTheirAnimationAndMaterials)
{
    TempDir dir;
    ProgramResult exported =
        testing_support::RunUmbrix({"--all", "--uv", "--normals", "--material", "--skeleton", "--convert", "--converter",
                                    UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path()});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;

    // The export's scripts define every material, and Body wears the
    // skin's image.
    ProgramResult body = RunView({dir / "Body.mesh", "--size", std::to_string(TILE), "--frames", "3"});
    ASSERT_EQ(body.status, 0) << body.err;
    EXPECT_NE(body.out.find(": 4 pictures, animation "), std::string::npos) << body.out;
    EXPECT_EQ(body.out.find("missing"), std::string::npos) << body.out;
    view::Picture sheet = ReadPng(dir / "Body.png");
    Coverage start = CoverageWhere(Tile(sheet, 1, 4, TILE), SkinTone);
    Coverage middle = CoverageWhere(Tile(sheet, 2, 4, TILE), SkinTone);
    ASSERT_GT(start.count, TILE * TILE / 20) << "the body is not drawn in the skin's colours";
    EXPECT_GT(std::abs(middle.centreX - start.centreX) + std::abs(middle.count - start.count), 1)
        << "the animation does not move the body";

    ProgramResult props = RunView({dir / "Props.mesh", "--size", std::to_string(TILE)});
    ASSERT_EQ(props.status, 0) << props.err;
    EXPECT_NE(props.out.find(": 1 picture, no animation"), std::string::npos) << props.out;
    EXPECT_EQ(props.out.find("missing"), std::string::npos) << props.out;
}

}  // namespace
