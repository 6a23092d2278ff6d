// umbrix-view's picture of a scene file, read back from the PNG's pixels:
// OGRE's DotScene loader places the meshes (the whole scene framed), the
// scene's own lights light it (the key light where it has none), and what
// the loader could not use is said; a file it cannot read is refused.
#include <gtest/gtest.h>

#include "view_support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::TempDir;
using testing_support::WriteFile;
using namespace view_support;
using view::Picture;

constexpr int kTile = 96;
const Rgb kRed{255, 0, 0};
const Rgb kBlue{0, 0, 255};

// A material of one colour whatever the light: only an emissive colour.
std::string FlatMaterial(const std::string& name, const std::string& rgb)
{
    return "material " + name + "\n{\n technique\n {\n  pass\n  {\n   ambient 0 0 0\n   diffuse 0 0 0\n" +
           "   emissive " + rgb + "\n  }\n }\n}\n";
}

// A node at x holding an entity of `mesh`.
std::string EntityNode(const std::string& name, const std::string& mesh, float x)
{
    return "<node name=\"" + name + "\"><position x=\"" + std::to_string(x) +
           "\" y=\"0\" z=\"0\" /><entity name=\"" + name + "\" meshFile=\"" + mesh + "\" /></node>\n";
}

std::string Scene(const std::string& nodes)
{
    return "<scene formatVersion=\"1.1\"><nodes>\n" + nodes + "</nodes></scene>\n";
}

Picture Render(const std::string& scene, ProgramResult* run)
{
    *run = RunView({scene, "--size", std::to_string(kTile)});
    EXPECT_EQ(run->status, 0) << run->out << run->err;
    Picture picture = ReadPng(scene + ".png");
    EXPECT_GT(picture.width, 0) << "no picture at " << scene << ".png";
    return picture;
}

TEST(ScenePicture, TheLoadersPlacementsShowTheWholeScene)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Red", "1 0 0") + FlatMaterial("Blue", "0 0 1"));
    MeshShape red, blue;
    red.quads[0].material = "Red";
    blue.quads[0].material = "Blue";
    WriteMesh(dir.Path(), "RedQuad", red);
    WriteMesh(dir.Path(), "BlueQuad", blue);
    WriteFile(dir / "pair.scene", Scene(EntityNode("Left", "RedQuad.mesh", -3) + EntityNode("Right", "BlueQuad.mesh", 3)));

    ProgramResult run;
    Picture sheet = Render(dir / "pair.scene", &run);
    ASSERT_GT(sheet.width, 0);
    EXPECT_NE(run.out.find("pair.scene.png: 1 picture, 2 entities, 0 lights, 0 cameras"), std::string::npos)
        << run.out;
    const Picture tile = Tile(sheet, 0, 1, kTile);
    const Coverage left = CoverageOf(tile, kRed), right = CoverageOf(tile, kBlue);
    ASSERT_GT(left.count, 0) << "the red quad is not drawn";
    ASSERT_GT(right.count, 0) << "the blue quad is not drawn";
    EXPECT_LT(left.right, right.left) << "the nodes' positions are not the loader's";
    // Both quads and the space between them fill the framed share.
    EXPECT_NEAR(right.right - left.left + 1, 0.8 * kTile, 3);
    EXPECT_NEAR((left.left + right.right) / 2.0, (kTile - 1) / 2.0, 1.5);
}

// A white quad under the scene's own green light is green; the viewer's
// key light, where a scene brings none, is white.
TEST(ScenePicture, TheScenesLightsLightIt)
{
    TempDir dir;
    WriteFile(dir / "white.material",
              "material White\n{\n technique\n {\n  pass\n  {\n   ambient 0 0 0\n   diffuse 1 1 1\n  }\n }\n}\n");
    MeshShape shape;
    shape.quads[0].material = "White";
    WriteMesh(dir.Path(), "Quad", shape);
    const std::string quad = EntityNode("Quad", "Quad.mesh", 0);
    // Behind the camera and a little above, shining at the quad's face.
    const std::string light = "<node name=\"Lamp\"><position x=\"0\" y=\"1\" z=\"5\" />"
                              "<light name=\"Lamp\" type=\"point\"><colourDiffuse r=\"0\" g=\"1\" b=\"0\" />"
                              "<colourSpecular r=\"0\" g=\"0\" b=\"0\" /></light></node>\n";
    WriteFile(dir / "lit.scene", Scene(quad + light));
    WriteFile(dir / "unlit.scene", Scene(quad));

    ProgramResult run;
    const Rgb lit = ColourAtShare(Tile(Render(dir / "lit.scene", &run), 0, 1, kTile), 0.5, 0.5);
    EXPECT_NE(run.out.find("1 light"), std::string::npos) << run.out;
    const Rgb keyLit = ColourAtShare(Tile(Render(dir / "unlit.scene", &run), 0, 1, kTile), 0.5, 0.5);
    EXPECT_GT(lit.green, lit.red + 60) << "the scene's green light does not light it";
    EXPECT_GT(lit.green, lit.blue + 60);
    EXPECT_NEAR(keyLit.red, keyLit.green, 8) << "the key light is not white";
    EXPECT_GT(keyLit.red, 60);
}

TEST(ScenePicture, WhatTheLoaderCouldNotUseIsSaidAndAFileItCannotReadRefused)
{
    TempDir dir;
    WriteFile(dir / "flat.material", FlatMaterial("Red", "1 0 0"));
    MeshShape red;
    red.quads[0].material = "Red";
    WriteMesh(dir.Path(), "RedQuad", red);
    WriteFile(dir / "gap.scene", Scene(EntityNode("Here", "RedQuad.mesh", 0) + EntityNode("Gone", "Gone.mesh", 2)));
    ProgramResult run;
    Render(dir / "gap.scene", &run);
    EXPECT_NE(run.out.find("1 entity"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Cannot locate resource Gone.mesh"), std::string::npos) << run.out;

    struct Refused {
        const char* file;
        const char* text;
        const char* reason;
    };
    for (const Refused& c : {Refused{"words.scene", "no XML at all\n", "could not read it"},
                             Refused{"old.scene", "<scene><nodes /></scene>\n", "formatVersion"},
                             Refused{"twice.scene", "<scene formatVersion=\"1.1\"><nodes><node name=\"A\" />"
                                                    "<node name=\"A\" /></nodes></scene>\n",
                                     "A scene node with the name A already exists"}}) {
        SCOPED_TRACE(c.file);
        WriteFile(dir / c.file, c.text);
        ProgramResult refused = RunView({dir / c.file});
        EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
        EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
        EXPECT_FALSE(testing_support::FileExists(dir / c.file + ".png"));
    }
}

}  // namespace
