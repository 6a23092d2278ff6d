// Umbrix's own export, converted by OgreXMLConverter, as umbrix-view shows
// it: the demo document's skinned, animated Body in its textured material,
// and its Props.
#include <gtest/gtest.h>

#include <cstdint>

#include "view_support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::TempDir;
using namespace view_support;

constexpr int kTile = 64;

TEST(DemoSheet, UmbrixExportsRenderWithTheirAnimationAndMaterials)
{
    TempDir dir;
    ProgramResult exported =
        testing_support::RunUmbrix({"--all", "--uv", "--normals", "--material", "--skeleton", "--convert", "--converter",
                                    UMBRIX_OGRE_CONVERTER, "--plugin-home", dir.Path(), "-o", dir.Path()});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;

    // The export's scripts define every material, and Body wears the
    // skin's image.
    ProgramResult body = RunView({dir / "Body.mesh", "--size", std::to_string(kTile), "--frames", "3"});
    ASSERT_EQ(body.status, 0) << body.err;
    EXPECT_NE(body.out.find(": 4 pictures, animation "), std::string::npos) << body.out;
    EXPECT_EQ(body.out.find("missing"), std::string::npos) << body.out;
    view::Picture sheet = ReadPng(dir / "Body.png");
    Coverage start = CoverageWhere(Tile(sheet, 1, 4, kTile), SkinTone);
    Coverage middle = CoverageWhere(Tile(sheet, 2, 4, kTile), SkinTone);
    ASSERT_GT(start.count, kTile * kTile / 20) << "the body is not drawn in the skin's colours";
    EXPECT_GT(std::abs(middle.centreX - start.centreX) + std::abs(middle.count - start.count), 1)
        << "the animation does not move the body";

    // Its texels, not their average: with the skin's image made red above
    // and blue below, the skinned body shows both (a lost texture mapping
    // gives one colour between them).
    const std::uint32_t halves[4] = {0xff0000, 0xff0000, 0x0000ff, 0x0000ff};
    ASSERT_NO_FATAL_FAILURE(WriteQuadrantTexture(dir / "skin.png", kTile, halves));
    ProgramResult redAndBlue = RunView({dir / "Body.mesh", "--size", std::to_string(kTile), "--frames", "0", "-o",
                                        dir / "halves.png"});
    ASSERT_EQ(redAndBlue.status, 0) << redAndBlue.err;
    const view::Picture bindPose = Tile(ReadPng(dir / "halves.png"), 0, 1, kTile);
    const auto Dominant = [](int channel, int other1, int other2) {
        constexpr int kMargin = 40;
        return channel >= other1 + kMargin && channel >= other2 + kMargin;
    };
    const Coverage red = CoverageWhere(bindPose, [&](const Rgb& c) { return Dominant(c.red, c.green, c.blue); });
    const Coverage blue = CoverageWhere(bindPose, [&](const Rgb& c) { return Dominant(c.blue, c.red, c.green); });
    EXPECT_GT(red.count, kTile * kTile / 100) << "no red half on the body";
    EXPECT_GT(blue.count, kTile * kTile / 100) << "no blue half on the body";

    ProgramResult props = RunView({dir / "Props.mesh", "--size", std::to_string(kTile)});
    ASSERT_EQ(props.status, 0) << props.err;
    EXPECT_NE(props.out.find(": 1 picture, no animation"), std::string::npos) << props.out;
    EXPECT_EQ(props.out.find("missing"), std::string::npos) << props.out;
}

}  // namespace
