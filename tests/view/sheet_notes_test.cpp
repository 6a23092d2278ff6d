// What OGRE could not use, listed on standard output and on the sheet:
// missing materials and textures, scripts OGRE could not parse, a skeleton
// that did not load. Each note is whole on the sheet, wrapped where it is
// longer than a line.
#include <gtest/gtest.h>

#include <filesystem>

#include "sheet_layout.h"
#include "view_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;
using namespace view_support;

constexpr int kTile = 64;
const std::string kTexturedMaterial =
    "material Anything\n{\n technique\n {\n  pass\n  {\n   texture_unit\n   {\n    texture gone.png\n   }\n  }\n }\n}\n";

struct NoteCase {
    const char* what;
    std::string material;                                    // the quad's material
    std::function<void(const TempDir& dir)> spoil;           // done after the mesh is written
    std::string note;                                        // a line of standard output holds this
    int lines;                                               // at least this many lines on the sheet
};

std::vector<NoteCase> Cases()
{
    const std::string longName(160, 'M');
    return {
        {"a missing skeleton", "", [](const TempDir& dir) { std::filesystem::remove(dir / "Quad.skeleton"); },
         "skeleton Quad.skeleton is not in the mesh's folder (the mesh is shown unanimated)", 1},
        {"a corrupt skeleton", "", [](const TempDir& dir) { WriteFile(dir / "Quad.skeleton", "not a skeleton"); },
         "skeleton Quad.skeleton could not be loaded (the mesh is shown unanimated)", 1},
        {"a script's open brace", "",
         [](const TempDir& dir) { WriteFile(dir / "broken.material", "material Broken\n{\n technique\n {\n"); },
         "ScriptLexer - too many open brackets", 1},
        {"a script's unknown word", "",
         [](const TempDir& dir) {
             WriteFile(dir / "broken.material", "material Broken\n{\n technique\n {\n  pass\n  {\n   frobnicate 1\n"
                                                "  }\n }\n}\n");
         },
         "ScriptCompiler - unexpected token in broken.material(7)", 1},
        {"a missing texture", "Anything",
         [](const TempDir& dir) { WriteFile(dir / "textured.material", kTexturedMaterial); },
         "texture gone.png of material Anything is not in the mesh's folder", 1},
        {"a long missing material", longName, [](const TempDir&) {}, "missing material " + longName, 2},
    };
}

TEST(SheetNotes, EachIsListedOnStandardOutputAndWholeOnTheSheet)
{
    for (const NoteCase& each : Cases()) {
        SCOPED_TRACE(each.what);
        TempDir dir;
        MeshShape shape;
        shape.quads[0].material = each.material;
        shape.skeleton = true;
        std::string mesh = WriteMesh(dir.Path(), "Quad", shape);
        each.spoil(dir);
        testing_support::ProgramResult run = RunView({mesh, "--size", std::to_string(kTile), "--frames", "0"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\n" + each.note), std::string::npos) << run.out;
        view::Picture sheet = ReadPng(dir / "Quad.png");
        EXPECT_GE(sheet.height, view::LayoutSheet(1, kTile, each.lines).height) << "the note is not on the sheet whole";
    }
}

}  // namespace
