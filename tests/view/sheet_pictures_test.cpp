// What OGRE draws on the sheet, read back from the PNG's pixels: framing,
// material colours, texture orientation, animation, the missing-material
// fallback.
#include <gtest/gtest.h>

#include "view_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;
using namespace view_support;
using view::Picture;

constexpr int kTile = 96;  // small: the suite renders in software
const Rgb kGreen{0, 255, 0};
const Rgb kMagenta{255, 0, 255};

// A material of one colour whatever the light: only an emissive colour.
std::string FlatMaterial(const std::string& name, const std::string& rgb)
{
    return "material " + name + "\n{\n technique\n {\n  pass\n  {\n   ambient 0 0 0\n   diffuse 0 0 0\n" +
           "   emissive " + rgb + "\n  }\n }\n}\n";
}

// Renders the mesh and returns its sheet; fails the test when it is not written.
Picture Render(const std::string& mesh, const std::vector<std::string>& more = {})
{
    std::string sheet = mesh + ".png";
    std::vector<std::string> args{mesh, "-o", sheet, "--size", std::to_string(kTile)};
    args.insert(args.end(), more.begin(), more.end());
    testing_support::ProgramResult run = RunView(args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    Picture picture = ReadPng(sheet);
    EXPECT_GT(picture.width, 0) << "no sheet at " << sheet;
    return picture;
}

TEST(SheetPictures, UnitQuadFacingTheCameraFillsTheFramedShareOfTheTile)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Green", "0 1 0"));
    MeshShape shape;
    shape.quads[0].material = "Green";
    Picture sheet = Render(WriteMesh(dir.Path(), "Quad", shape));
    ASSERT_GT(sheet.width, 0);
    Picture tile = Tile(sheet, 0, 1, kTile);
    ASSERT_EQ(tile.width, kTile);

    // The bounds fill four fifths of the picture's width (the top edge is
    // the nearer one, seen from a little above), centred; the height is a
    // little less, foreshortened.
    Coverage quad = CoverageOf(tile, kGreen);
    int width = quad.right - quad.left + 1, height = quad.bottom - quad.top + 1;
    EXPECT_NEAR(width, 0.8 * kTile, 3);
    EXPECT_GT(height, 0.65 * kTile);
    EXPECT_LT(height, 0.8 * kTile);
    EXPECT_NEAR((quad.left + quad.right) / 2.0, (kTile - 1) / 2.0, 1.5);
    EXPECT_NEAR((quad.top + quad.bottom) / 2.0, (kTile - 1) / 2.0, 1.5);
    EXPECT_GT(quad.count, 0.9 * width * height) << "the quad has holes";
}

TEST(SheetPictures, RedMaterialShowsRedUnderTheLights)
{
    TempDir dir;
    WriteFile(dir / "red.material",
              "material Red\n{\n technique\n {\n  pass\n  {\n   ambient 1 0 0\n   diffuse 1 0 0\n  }\n }\n}\n");
    MeshShape shape;
    shape.quads[0].material = "Red";
    Picture tile = Tile(Render(WriteMesh(dir.Path(), "Quad", shape)), 0, 1, kTile);
    ASSERT_EQ(tile.width, kTile);
    Rgb centre = ColourAtShare(tile, 0.5, 0.5);
    EXPECT_GT(centre.red, 150);
    EXPECT_LT(centre.green, 30);
    EXPECT_LT(centre.blue, 30);
}

TEST(SheetPictures, TexturedQuadShowsEachQuadrantOfItsTextureInItsCorner)
{
    TempDir dir;
    const std::uint32_t colours[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00};
    WriteQuadrantTexture(dir / "quadrants.png", 16, colours);
    WriteFile(dir / "textured.material", "material Textured\n{\n technique\n {\n  pass\n  {\n   lighting off\n"
                                         "   texture_unit\n   {\n    texture quadrants.png\n    filtering none\n"
                                         "   }\n  }\n }\n}\n");
    MeshShape shape;
    shape.quads[0].material = "Textured";
    shape.uvs = true;
    Picture tile = Tile(Render(WriteMesh(dir.Path(), "Quad", shape)), 0, 1, kTile);
    ASSERT_EQ(tile.width, kTile);
    // Well inside each corner of the quad (which spans about 0.1 to 0.9).
    struct Case {
        double x, y;
        Rgb colour;
        const char* corner;
    } cases[] = {{0.3, 0.3, {255, 0, 0}, "top left"},
                 {0.7, 0.3, {0, 255, 0}, "top right"},
                 {0.3, 0.7, {0, 0, 255}, "bottom left"},
                 {0.7, 0.7, {255, 255, 0}, "bottom right"}};
    for (const Case& each : cases) {
        Rgb seen = ColourAtShare(tile, each.x, each.y);
        EXPECT_TRUE(Near(seen, each.colour)) << each.corner << ": " << seen.red << " " << seen.green << " "
                                             << seen.blue;
    }
}

TEST(SheetPictures, BoneMovingTheMeshUpMovesItsPixelsUpInTheLaterTiles)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Green", "0 1 0"));
    MeshShape shape;
    shape.quads[0].material = "Green";
    shape.skeleton = true;
    const int frames = 3, tiles = frames + 1;  // the bind pose, then 0, 0.5 and 1 s
    Picture sheet = Render(WriteMesh(dir.Path(), "Lifted", shape), {"--frames", std::to_string(frames)});
    std::vector<Coverage> seen;
    for (int i = 0; i < tiles; ++i) {
        Picture tile = Tile(sheet, i, tiles, kTile);
        ASSERT_EQ(tile.width, kTile);
        seen.push_back(CoverageOf(tile, kGreen));
        ASSERT_GT(seen.back().count, 0) << "tile " << i;
    }
    // The start of the animation is the bind pose; then it rises, by about
    // half the framed height (it moves by one of the two units framed).
    EXPECT_NEAR(seen[1].centreY, seen[0].centreY, 1);
    EXPECT_LT(seen[2].centreY, seen[1].centreY - 0.15 * kTile);
    EXPECT_LT(seen[3].centreY, seen[2].centreY - 0.15 * kTile);
    EXPECT_NEAR(seen[3].centreX, seen[1].centreX, 1);
    // All of every pose stays in the picture.
    for (const Coverage& pose : seen) {
        EXPECT_GT(pose.top, 0);
        EXPECT_LT(pose.bottom, kTile - 1);
    }
}

// An export of poses: a target that lifts the quad by one unit, its weight
// from 0 to 1 over the second; the sheet plays the pose animation.
TEST(SheetPictures, PoseMovingTheMeshUpMovesItsPixelsUpInTheLaterTiles)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Green", "0 1 0"));
    WriteFile(dir / "lifted.json", R"({"fps": 2, "length": 1, "materials": [{"name": "Green"}], "objects": [
      {"type": "polygon", "name": "Lifted", "points": [[-0.5,-0.5,0],[0.5,-0.5,0],[0.5,0.5,0],[-0.5,0.5,0]],
       "polygons": [[0,1,2,3]],
       "tags": [{"type": "texture", "material": "Green"},
                {"type": "posemorph", "targets": [{"name": "Lift", "points": [[0,1,0],[0,1,0],[0,1,0],[0,1,0]],
                  "track": [{"frame": 0, "value": 0}, {"frame": 2, "value": 1}]}]}]}]})");
    const testing_support::ProgramResult exported =
        testing_support::RunUmbrix({dir / "lifted.json", "--object", "Lifted", "--poses", "--no-skeleton",
                                    "--material", "--no-material-scripts", "--converter", UMBRIX_OGRE_CONVERTER,
                                    "-o", dir.Path()});
    ASSERT_EQ(exported.status, 0) << exported.out << exported.err;
    const int frames = 3, tiles = frames + 1;  // the bind pose, then 0, 0.5 and 1 s
    Picture sheet = Render(dir / "Lifted.mesh", {"--frames", std::to_string(frames)});
    std::vector<Coverage> seen;
    for (int i = 0; i < tiles; ++i) {
        Picture tile = Tile(sheet, i, tiles, kTile);
        ASSERT_EQ(tile.width, kTile);
        seen.push_back(CoverageOf(tile, kGreen));
        ASSERT_GT(seen.back().count, 0) << "tile " << i;
    }
    EXPECT_NEAR(seen[1].centreY, seen[0].centreY, 1);
    EXPECT_LT(seen[2].centreY, seen[1].centreY - 0.15 * kTile);
    EXPECT_LT(seen[3].centreY, seen[2].centreY - 0.15 * kTile);
    EXPECT_NEAR(seen[3].centreX, seen[1].centreX, 1);
}

TEST(SheetPictures, MissingMaterialIsDrawnInTheFallbackColourAndListed)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Green", "0 1 0"));
    MeshShape shape;
    shape.quads = {Quad{-0.5f, -0.5f, 0, 0.5f, "Green"}, Quad{0, -0.5f, 0.5f, 0.5f, "NoSuchMaterial"}};
    std::string mesh = WriteMesh(dir.Path(), "Halves", shape);
    testing_support::ProgramResult run = RunView({mesh, "--size", std::to_string(kTile)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("missing material NoSuchMaterial"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("missing material Green"), std::string::npos) << run.out;
    Picture tile = Tile(ReadPng(dir / "Halves.png"), 0, 1, kTile);
    ASSERT_EQ(tile.width, kTile);
    EXPECT_TRUE(Near(ColourAtShare(tile, 0.3, 0.5), kGreen));
    EXPECT_TRUE(Near(ColourAtShare(tile, 0.7, 0.5), kMagenta, 2));
}

}  // namespace
