// Material scripts: what each kind of material becomes in OGRE (read back by
// OGRE's own resource manager, its textures loaded), names OGRE's script
// syntax cannot take bare, images that are missing or already there, a
// material two meshes share in one folder, and someone else's script.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "document_files.h"
#include "export_checks.h"
#include "fault_injection.h"
#include "materials/material_script.h"
#include "materials/material_scripts.h"
#include "text/ogre_script_text.h"
#include "ogre_support.h"
#include "materials/script_definitions.h"
#include "test_support.h"
#include "lists/text_bytes.h"

namespace {

using testing_support::FirstDifference;

using ogre_support::FolderLoad;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::WriteFile;

// A socket's entry at `path` (it stays once the socket is closed).
bool BoundSocket(const std::string& path)
{
    // Zeroed first, since the copy below adds no terminating null of its own: the path ends at the
    // first zero byte after it.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, so that one byte is left for the null. With the 108 bytes Linux
    // gives sun_path, a path of 107 characters is the longest that passes.
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    // It is bind that makes the entry in the file system. If the socket could not be made, the
    // test short-circuits and the function returns false with nothing to close.
    const bool bound = server >= 0 && bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (server >= 0)
        close(server);
    return bound;
}

// The files that are neither regular files nor folders, made at a path,
// and how to tell that one still stands there.
struct SpecialFile {
    const char* what;
    // Returns whether the file was made; the tests assert on it, because a missing file would make
    // the rest of the case check nothing.
    std::function<bool(const std::string&)> make;
    // A plain function pointer is enough here, as the lambdas in the table capture nothing.
    bool (*stays)(const std::filesystem::path&);
};
// The device is a link, since making a device node takes privileges a test run may lack. The is_*
// checks follow links, so the link to /dev/null answers as a character device, and would no longer
// do so if a regular file had replaced it.
const SpecialFile kSpecialFiles[] = {
    {"FIFO", [](const std::string& path) { return mkfifo(path.c_str(), 0644) == 0; },
     [](const std::filesystem::path& path) { return std::filesystem::is_fifo(path); }},
    {"device", [](const std::string& path) { return symlink("/dev/null", path.c_str()) == 0; },
     [](const std::filesystem::path& path) { return std::filesystem::is_character_file(path); }},
    {"socket", [](const std::string& path) { return BoundSocket(path); },
     [](const std::filesystem::path& path) { return std::filesystem::is_socket(path); }},
};

std::string SkinImage()
{
    return ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/skin.png");
}

// GoogleTest builds a new fixture for each test, so folders, document and script state start
// fresh. The scene lives in one folder and the export goes to another, which makes an image that
// turns up in the target a copy made by the export.
class MaterialScriptsTest : public testing::Test {
protected:
    // The document of a scene file in `source`, which holds skin.png.
    void Load(const std::string& json)
    {
        WriteFile(source / "skin.png", SkinImage());
        WriteFile(source / "scene.json", json);
        std::string error;
        document = host::LoadSceneFile(source / "scene.json", &error);
        // A fatal assertion leaves just this helper, not the test that called it. Callers
        // therefore wrap Load in ASSERT_NO_FATAL_FAILURE; without that they would go on with an
        // empty document.
        ASSERT_TRUE(document) << error;
    }

    // Writes the script beside target/MESH.mesh.xml for the named materials.
    WriteOutcome Write(const std::string& mesh, const std::vector<std::string>& names)
    {
        std::vector<MeshMaterial> materials;
        for (const std::string& name : names) {
            // The flag says whether the submesh has vertex colours; this helper passes false
            // throughout, and a test that needs true builds its own array.
            materials.push_back({document->FindMaterial(StringOf(name)), false});
            EXPECT_NE(materials.back().material, nullptr) << name;
        }
        // The mesh file itself is not created. Its path tells the exporter the folder and the
        // script's name: Mesh.mesh.xml leads to Mesh.material.
        const Filename meshFile(StringOf(target / (mesh + ".mesh.xml")));
        return scripts.Write(document.get(), meshFile, materials.data(), static_cast<LONG>(materials.size()));
    }

    // OGRE's reading of the target folder; it must find no fault.
    FolderLoad LoadTarget()
    {
        FolderLoad load = ogre_support::LoadFolder(target.Path());
        // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function
        // returning void. A test that goes on to use a pass checks the pointer first.
        EXPECT_EQ(load.status, 0) << load.output;
        return load;
    }

    // Declared before the document and the scripts, so it is constructed ahead of them and
    // destroyed after them. Messages add up in it until a test clears them.
    testing_support::ScriptedUi ui;
    testing_support::TempDir source;
    testing_support::TempDir target;
    host::DocumentPtr document;
    // One object serves all the Write calls a test makes through the helper, as in one export run.
    // Tests that stand for a later run create another, which starts with no memory of what this
    // one wrote.
    MaterialScripts scripts;
};

// A material as a submesh without vertex colours names it.
MeshMaterial Of(BaseMaterial* material)
{
    return MeshMaterial{material, false};
}

// One row of the table below: a material in the scene's JSON and the pass OGRE should report for
// it.
struct MaterialCase {
    const char* what;
    std::string material;  // one material of the scene, named M
    float diffuse[4];
    // The fourth value doubles as the flag for a highlight: 0 there means none, and the shininess
    // of the row is then not looked at.
    float specular[4];  // all 0 without a highlight
    float shininess;
    bool transparent;
    std::string texture;  // the texture unit's file, "" for none
    int messages;
};

// GoogleTest finds this by argument-dependent lookup and prints the label when a case fails, in
// place of the bytes of the struct.
void PrintTo(const MaterialCase& c, std::ostream* out) { *out << c.what; }

class MaterialCases : public MaterialScriptsTest, public testing::WithParamInterface<MaterialCase> {};

// Brightness scales the colour: [1, 0.5, 0] at 0.5 gives 0.5, 0.25, 0. A texture without "mix"
// displaces the colour but not the brightness, hence the grey 0.5, while "multiply" keeps the red
// as a tint. Transparency 0.25 leaves an alpha of 0.75. The highlight's height scales its colour,
// so [1, 0.5, 0] at height 2 gives 2, 1, 0, beyond 1 and not clamped.
const MaterialCase kMaterialCases[] = {
    {"colour only", R"({"name": "M", "color": [1, 0.5, 0], "brightness": 0.5})", {0.5f, 0.25f, 0, 1}, {}, 0, false,
     "", 0},
    {"new material", R"({"name": "M"})", {0.8f, 0.8f, 0.8f, 1}, {}, 0, false, "", 0},
    {"texture only", R"({"name": "M", "texture": "skin.png"})", {1, 1, 1, 1}, {}, 0, false, "skin.png", 0},
    {"texture replacing the colour", R"({"name": "M", "color": [1, 0, 0], "brightness": 0.5, "texture": "skin.png"})",
     {0.5f, 0.5f, 0.5f, 1}, {}, 0, false, "skin.png", 0},
    {"colour tinting the texture", R"({"name": "M", "color": [1, 0, 0], "texture": "skin.png", "mix": "multiply"})",
     {1, 0, 0, 1}, {}, 0, false, "skin.png", 0},
    {"transparent", R"({"name": "M", "color": [0, 0, 1], "transparency": 0.25})", {0, 0, 1, 0.75f}, {}, 0, true, "", 0},
    {"highlight", R"({"name": "M", "specular": {"color": [1, 0.5, 0], "width": 0.25, "height": 2}})",
     {0.8f, 0.8f, 0.8f, 1}, {2, 1, 0, 1}, 96, false, "", 0},
    {"white highlight", R"({"name": "M", "specular": {}})", {0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.8f, 0.8f, 1}, 64, false,
     "", 0},
    {"missing texture", R"({"name": "M", "color": [0, 1, 0], "texture": "nowhere.png"})", {0, 1, 0, 1}, {}, 0, false,
     "", 1},
};

// Each row goes the whole way: JSON to document, document to script, script to OGRE's own parser,
// and the resulting pass is compared with the row.
TEST_P(MaterialCases, BecomeTheirPassInOgre)
{
    const MaterialCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [)" + c.material + "]}"));
    // The missing texture must come out as written as well: it costs a message and the texture
    // unit, not the script.
    EXPECT_EQ(Write("Mesh", {"M"}), WriteOutcome::written);
    EXPECT_EQ(ui.messages.size(), static_cast<std::size_t>(c.messages));

    FolderLoad load = LoadTarget();
    const FolderLoad::Pass* pass = load.PassOf("M");
    ASSERT_NE(pass, nullptr) << load.output;
    // Without a highlight the script has no specular line, so what is compared then is OGRE's
    // default for a pass: black with alpha 1, and shininess 0.
    const bool highlight = c.specular[3] != 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(pass->diffuse[i], c.diffuse[i]) << "diffuse " << i;
        EXPECT_FLOAT_EQ(pass->specular[i], highlight ? c.specular[i] : (i == 3 ? 1 : 0)) << "specular " << i;
    }
    EXPECT_FLOAT_EQ(pass->shininess, highlight ? c.shininess : 0);
    EXPECT_EQ(pass->transparent, c.transparent);
    // Blended surfaces must not write depth, or they would hide what is drawn behind them
    // afterwards; the two settings therefore change together.
    EXPECT_EQ(pass->depthWrite, !c.transparent);
    if (c.texture.empty()) {
        EXPECT_TRUE(load.textures.empty()) << load.output;
    } else {
        // Fatal, because the next lines index the first texture.
        ASSERT_EQ(load.textures.size(), 1u) << load.output;
        EXPECT_EQ(load.textures[0].file, c.texture);
        // OGRE reports a size once it has decoded the image, so this shows that the copy was found
        // and loaded, not merely named in the script.
        EXPECT_EQ(load.textures[0].size, "64x64");
        EXPECT_EQ(ReadFile(target / c.texture), SkinImage());
    }
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialCases, testing::ValuesIn(kMaterialCases),
                         [](const testing::TestParamInfo<MaterialCase>& info) {
                             // Test names may hold letters, digits and underscores, so "colour
                             // only" becomes colour_only. Labels have to stay distinct after this
                             // replacement, since duplicate test names are refused.
                             std::string name;
                             // The cast matters: isalnum is undefined for a negative char, which a
                             // byte above 127 can be.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(MaterialScriptsTest, TheScriptLineForLine)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [
      {"name": "Glass pane", "color": [0.5, 0.75, 1], "texture": "skin.png", "mix": "multiply",
       "transparency": 0.5, "specular": {"width": 0.5, "height": 1}},
      {"name": "Wood", "color": [0.5, 0.25, 0]}]})"));
    // "Glass pane" is named first and last but defined once, at the place of its first mention. A
    // second definition in the same script would be a duplicate to OGRE.
    EXPECT_EQ(Write("Pane", {"Glass pane", "Wood", "Glass pane"}), WriteOutcome::written);
    // The expected text pins details OGRE's reading would not show: quotes just around the name
    // with a space, tabs, and lines left out where they do not apply, such as specular and
    // scene_blend for Wood. Transparency 0.5 appears as the fourth diffuse number, and the
    // highlight of width 0.5 as shininess 64.
    EXPECT_EQ(ReadFile(target / "Pane.material"), std::string(kMaterialScriptMark) + R"(

material "Glass pane"
{
	technique
	{
		pass
		{
			ambient 0.5 0.75 1
			diffuse 0.5 0.75 1 0.5
			specular 1 1 1 1 64
			scene_blend alpha_blend
			depth_write off
			texture_unit
			{
				texture skin.png
			}
		}
	}
}

material Wood
{
	technique
	{
		pass
		{
			ambient 0.5 0.25 0
			diffuse 0.5 0.25 0 1
		}
	}
}
)");
    EXPECT_TRUE(ui.messages.empty());
}

// A material whose submesh's vertices carry colours takes them for its
// pass's ambient and diffuse colour; the rest of it stays, and OGRE parses it.
TEST_F(MaterialScriptsTest, WithVertexColoursThePassTakesThem)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Paint", "color": [1, 0, 0], "transparency": 0.5,
                                                    "texture": "skin.png"}]})"));
    const Filename meshFile(StringOf(target / "Cube.mesh.xml"));
    // Named twice, by a submesh without colours and one with them.
    const MeshMaterial paint[] = {Of(document->FindMaterial(String("Paint"))),
                                  {document->FindMaterial(String("Paint")), true}};
    // One mention with colours is enough, even when it comes after one without: the material still
    // gets a single definition, and that one takes the vertex colours.
    EXPECT_EQ(scripts.Write(document.get(), meshFile, paint, 2), WriteOutcome::written);
    // The red and the alpha of 0.5 give way to the vertexcolour keyword, but the blending that the
    // transparency asked for remains. FirstDifference yields an empty string when the texts agree.
    EXPECT_EQ(FirstDifference(ReadFile(target / "Cube.material"), std::string(kMaterialScriptMark) + R"(

material Paint
{
	technique
	{
		pass
		{
			ambient vertexcolour
			diffuse vertexcolour
			scene_blend alpha_blend
			depth_write off
			texture_unit
			{
				texture skin.png
			}
		}
	}
}
)"),
              "");
    LoadTarget();
}

// The names OGRE reports are compared with those OgreMaterialName gives, because a mesh finds its
// material by exactly that name; a script that parsed but altered a name would leave the mesh
// without it.
TEST_F(MaterialScriptsTest, NamesOgreCannotTakeBareAreQuotedAndReadBackAsTheMeshNamesThem)
{
    // The checks further down refer to entries by index, so a new name belongs at the end of the
    // list.
    const std::vector<std::string> names = {
        "plain_name-1.0", "with spaces", "say \"cheese\"", "back\\slash", "ends with\\", "two\\\\slashes",
        "quote after\\\"backslash", "braces {}:", "$variable", "//comment", "/*comment*/", "tab\tname",
        "new\nline", "Ünïcödé", "a/b"};
    std::string json = R"({"materials": [)";
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string escaped;
        // Escapes for JSON the special characters these names contain; a name with another control
        // character would need a further case here.
        for (char c : names[i])
            escaped += c == '"' ? "\\\""
                       : c == '\\' ? "\\\\"
                       : c == '\t' ? "\\t"
                       : c == '\n' ? "\\n"
                                   : std::string(1, c);
        json += (i ? ", " : "") + std::string(R"({"name": ")") + escaped + "\"}";
    }
    ASSERT_NO_FATAL_FAILURE(Load(json + "]}"));
    EXPECT_EQ(Write("Names", names), WriteOutcome::written);

    std::vector<std::string> expected;
    for (const std::string& name : names) {
        String ogreName;
        ASSERT_TRUE(OgreMaterialName(StringOf(name), &ogreName));
        expected.push_back(BytesOf(ogreName));
    }
    FolderLoad load = LoadTarget();
    std::vector<std::string> read = load.materials;
    // Both lists are sorted, as the order in which OGRE lists its materials need not be that of
    // the script.
    std::sort(read.begin(), read.end());
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(read, sorted) << ReadFile(target / "Names.material");

    // Names OGRE keeps unchanged; the backslashes it cannot keep become slashes.
    EXPECT_EQ(expected[2], "say \"cheese\"");
    // A lone backslash before an ordinary character survives. At the end of the name, doubled, or
    // before a quote it would act as an escape within OGRE's quotes, so there each one turns into
    // a slash.
    EXPECT_EQ(expected[3], "back\\slash");
    EXPECT_EQ(expected[4], "ends with/");
    EXPECT_EQ(expected[5], "two//slashes");
    EXPECT_EQ(expected[6], "quote after/\"backslash");
    EXPECT_EQ(expected[11], "tab\tname");
    // A line break cannot stand in a name; it is replaced by U+FFFD, the three bytes shown, while
    // the tab in the entry before it is kept.
    EXPECT_EQ(expected[12], "new\xEF\xBF\xBDline");

    const std::string script = ReadFile(target / "Names.material");
    // Compared unsorted this time: DefinedMaterials returns the names in script order. It also
    // shows that this reader undoes the quoting just as OGRE does, which the search for materials
    // already defined in a folder depends on.
    EXPECT_EQ(DefinedMaterials(script.data(), script.size()), expected);
}

TEST(ScriptDefinitions, AreTheTopLevelMaterialsOfAnyScript)
{
    struct Case {
        std::string script;
        std::vector<std::string> names;
    };
    // Names are taken at the top level alone, so a "material" word inside a pass does not count.
    // Comments are skipped, a parent after the colon is not a definition, and neither are abstract
    // templates or a quoted "material" keyword. Braces may touch the names, and an escaped quote
    // comes back unescaped.
    const std::vector<Case> cases = {
        {"material A\n{\n}\nmaterial B : A\n{\n}\n", {"A", "B"}},
        {"material A{technique{pass{}}}material \"B c\"{}", {"A", "B c"}},
        {"// material Commented\n/* material Hidden\n*/ material Shown {}", {"Shown"}},
        {"abstract material Template {}\nmaterial Real : Template {}", {"Real"}},
        {"material Outer { technique { pass { texture_unit material {} } } }", {"Outer"}},
        {"\"material\" Quoted {}\nmaterial \"say \\\"hi\\\"\" {}", {"say \"hi\""}},
        {"import * from \"other.material\"\nmaterial Own {}", {"Own"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefinedMaterials(c.script.data(), c.script.size()), c.names) << c.script;
}

TEST_F(MaterialScriptsTest, AMaterialTwoMeshesShareIsDefinedOnceInTheFolder)
{
    ASSERT_NO_FATAL_FAILURE(
        Load(R"({"materials": [{"name": "Shared", "texture": "skin.png"}, {"name": "Own"}, {"name": "Third"}]})"));
    EXPECT_EQ(Write("First", {"Shared"}), WriteOutcome::written);
    EXPECT_EQ(Write("Second", {"Own", "Shared"}), WriteOutcome::written);
    const std::string second = ReadFile(target / "Second.material");
    // Shared is left to First.material; OGRE finds it there because it reads all scripts of the
    // folder.
    EXPECT_EQ(DefinedMaterials(second.data(), second.size()), std::vector<std::string>({"Own"}));

    // A later run finds the folder's scripts: exporting one more mesh, or
    // the first one again, defines the material in one script still.
    MaterialScripts later;
    // This object has written nothing yet, so it can learn that Shared is defined just by reading
    // the scripts in the folder.
    std::vector<MeshMaterial> shared = {Of(document->FindMaterial(String("Shared"))),
                                         Of(document->FindMaterial(String("Third")))};
    EXPECT_EQ(later.Write(document.get(), Filename(StringOf(target / "Third.mesh.xml")), shared.data(), 2),
              WriteOutcome::written);
    // The script being replaced must not count as a place where Shared is already defined. If it
    // did, the new First.material would omit the material and no script would define it any more.
    EXPECT_EQ(later.Write(document.get(), Filename(StringOf(target / "First.mesh.xml")), shared.data(), 1),
              WriteOutcome::written);
    const std::string third = ReadFile(target / "Third.material");
    EXPECT_EQ(DefinedMaterials(third.data(), third.size()), std::vector<std::string>({"Third"}));
    const std::string first = ReadFile(target / "First.material");
    EXPECT_EQ(DefinedMaterials(first.data(), first.size()), std::vector<std::string>({"Shared"}));

    FolderLoad load = LoadTarget();
    // Shared, Own and Third, from three scripts. A duplicate would already have failed the status
    // check in LoadTarget.
    EXPECT_EQ(load.materials.size(), 3u) << load.output;
    EXPECT_EQ(load.textures.size(), 1u) << load.output;
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialScriptsTest, SomeoneElsesScriptStaysAndTheMeshsScriptIsNumbered)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin"}, {"name": "Wood"}]})"));
    const std::string handWritten = "material Skin\n{\n\ttechnique { pass { diffuse 1 0 0 } }\n}\n";
    WriteFile(target / "Mesh.material", handWritten);
    EXPECT_EQ(Write("Mesh", {"Skin", "Wood"}), WriteOutcome::written);
    EXPECT_EQ(ReadFile(target / "Mesh.material"), handWritten);
    const std::string numbered = ReadFile(target / "Mesh-1.material");
    // Skin is missing here on purpose: the hand-written script defines it, and that definition
    // serves the mesh.
    EXPECT_EQ(DefinedMaterials(numbered.data(), numbered.size()), std::vector<std::string>({"Wood"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The slash binds tighter than the plus, so each path is complete before the text is joined to
    // it.
    EXPECT_EQ(ui.messages[0], "\"" + target / "Mesh.material" + "\" was not written by Umbrix and is left as it is.\n" +
                                  "The material script is \"" + target / "Mesh-1.material" + "\".");

    FolderLoad load = LoadTarget();
    ASSERT_NE(load.PassOf("Skin"), nullptr);
    // The scene's own Skin has the default colour, whose green is 0.8; a green of 0 therefore
    // tells the two definitions apart.
    EXPECT_FLOAT_EQ(load.PassOf("Skin")->diffuse[1], 0);  // the hand-written one
    EXPECT_NE(load.PassOf("Wood"), nullptr);

    // The numbered script is the exporter's own: the next export replaces it.
    MaterialScripts later;
    std::vector<MeshMaterial> wood = {Of(document->FindMaterial(String("Wood")))};
    EXPECT_EQ(later.Write(document.get(), Filename(StringOf(target / "Mesh.mesh.xml")), wood.data(), 1),
              WriteOutcome::written);
    // Mesh.material is still someone else's, so the exporter passes over it again, recognises
    // Mesh-1.material as its own and writes there. Otherwise every export would add another
    // number.
    EXPECT_FALSE(FileExists(target / "Mesh-2.material"));
}

// A FIFO, a device (here a link to /dev/null) or a socket at the script's
// name is a file Umbrix did not write: it is never opened (opening a FIFO
// blocks), stays as it is, and the script is numbered around it.
TEST_F(MaterialScriptsTest, AFifoDeviceOrSocketAtTheScriptsNameIsSomeoneElses)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin"}]})"));
    for (const SpecialFile& c : kSpecialFiles) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        ASSERT_TRUE(c.make(folder / "Mesh.material"));
        ui.messages.clear();
        // Starts the count of file opens again, so that it covers this kind of file alone; opens
        // from loading the scene or from the previous round do not enter it.
        host::ResetFaults();
        MaterialScripts run;
        std::vector<MeshMaterial> skin = {Of(document->FindMaterial(String("Skin")))};
        EXPECT_EQ(run.Write(document.get(), Filename(StringOf(folder / "Mesh.mesh.xml")), skin.data(), 1),
                  WriteOutcome::written);
        // Needed besides the check that the file stays: a script written through the link to
        // /dev/null would vanish without changing the link.
        EXPECT_EQ(host::Count(host::Fault::fileOpen), 1u) << "only the numbered script is opened";
        EXPECT_TRUE(c.stays(folder / "Mesh.material"));
        const std::string numbered = ReadFile(folder / "Mesh-1.material");
        EXPECT_EQ(DefinedMaterials(numbered.data(), numbered.size()), std::vector<std::string>({"Skin"}));
        EXPECT_EQ(ui.messages, std::vector<std::string>{"\"" + folder / "Mesh.material" +
                                                        "\" was not written by Umbrix and is left as it is.\n" +
                                                        "The material script is \"" + folder / "Mesh-1.material" +
                                                        "\"."});
    }
}

// A FIFO, device or socket at an image's name is someone else's file too:
// it is never opened to compare its bytes (opening a FIFO blocks), and the
// copy is numbered around it as around a file of other bytes.
TEST_F(MaterialScriptsTest, AFifoDeviceOrSocketAtAnImagesNameIsNeverOpened)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin", "texture": "skin.png"}]})"));
    for (const SpecialFile& c : kSpecialFiles) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir folder;
        // Made under the very name the copy would take, so the exporter has to decide by the kind
        // of file before it compares any bytes.
        ASSERT_TRUE(c.make(folder / "skin.png"));
        ui.messages.clear();
        host::ResetFaults();
        MaterialScripts run;
        std::vector<MeshMaterial> skin = {Of(document->FindMaterial(String("Skin")))};
        EXPECT_EQ(run.Write(document.get(), Filename(StringOf(folder / "Mesh.mesh.xml")), skin.data(), 1),
                  WriteOutcome::written);
        EXPECT_EQ(host::Count(host::Fault::fileOpen), 2u) << "only the script and the copy are opened";
        EXPECT_TRUE(c.stays(folder / "skin.png"));
        EXPECT_EQ(ReadFile(folder / "skin-1.png"), SkinImage());
        const std::string script = ReadFile(folder / "Mesh.material");
        // The line break in the search text makes the match cover the end of the name, so a longer
        // name would not pass.
        EXPECT_NE(script.find("texture skin-1.png\n"), std::string::npos) << script;
        // The message is evaluated on failure alone, when the list is known to hold an entry;
        // front() is never called on an empty list.
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    }
}

// Without every script of the folder read, a material defined now might be
// defined twice, and OGRE stops reading the folder's scripts at that.
TEST_F(MaterialScriptsTest, AScriptOfTheFolderThatCannotBeReadStopsTheScriptThere)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin"}]})"));
    const std::string handWritten = "material Skin\n{\n}\n";
    WriteFile(target / "Other.material", handWritten);
    // Set after Load, so that the first open counted is one of the export's. The folder's scripts
    // are read before the mesh's own is opened, which makes Other.material the one that fails.
    host::FailNth(host::Fault::fileOpen, 1);  // the read of Other.material
    EXPECT_EQ(Write("Mesh", {"Skin"}), WriteOutcome::failed);
    host::ResetFaults();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"\"" + target / "Other.material" +
                                                    "\" could not be read, so the materials it defines are unknown.\n"
                                                    "The material script \"" +
                                                    target / "Mesh.material" + "\" was not written."});
    EXPECT_FALSE(FileExists(target / "Mesh.material"));
    // The numbered name is no way out either: the trouble is the unknown definitions, not the name
    // of the script.
    EXPECT_FALSE(FileExists(target / "Mesh-1.material"));

    // Read at the next try, it defines Skin: the mesh's script does not.
    EXPECT_EQ(Write("Mesh", {"Skin"}), WriteOutcome::written);
    const std::string script = ReadFile(target / "Mesh.material");
    // The outcome is written although nothing is left to define. The same scripts object made the
    // failed attempt, so that attempt must not leave it believing the folder was read.
    EXPECT_TRUE(DefinedMaterials(script.data(), script.size()).empty()) << script;
    EXPECT_EQ(ReadFile(target / "Other.material"), handWritten);
}

TEST_F(MaterialScriptsTest, AnImageAlreadyThereIsKeptWhenItIsTheSameAndNumberedAroundWhenNot)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin", "texture": "skin.png"}]})"));
    WriteFile(target / "skin.png", SkinImage());
    EXPECT_EQ(Write("Same", {"Skin"}), WriteOutcome::written);
    EXPECT_NE(ReadFile(target / "Same.material").find("texture skin.png\n"), std::string::npos);
    EXPECT_FALSE(FileExists(target / "skin-1.png"));

    testing_support::TempDir elsewhere;
    WriteFile(elsewhere / "skin.png", "someone else's image");
    std::vector<MeshMaterial> skin = {Of(document->FindMaterial(String("Skin")))};
    // The same object now writes to another folder. Definitions and image names are settled per
    // folder, so Skin is defined here again, and with skin-1.png although the first folder used
    // skin.png.
    EXPECT_EQ(scripts.Write(document.get(), Filename(StringOf(elsewhere / "Other.mesh.xml")), skin.data(), 1),
              WriteOutcome::written);
    EXPECT_EQ(ReadFile(elsewhere / "skin.png"), "someone else's image");
    EXPECT_EQ(ReadFile(elsewhere / "skin-1.png"), SkinImage());
    EXPECT_NE(ReadFile(elsewhere / "Other.material").find("texture skin-1.png\n"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
}

// A numbered copy of an image whose name fills a file name is cut in its
// stem, so that the number and the suffix fit.
TEST_F(MaterialScriptsTest, ANumberedImageNameFitsAFileName)
{
    // 251 letters and ".png" make 255 bytes, the usual limit for a file name. The number adds two,
    // so the stem gives up two: 249 + 2 + 4 is 255 again.
    const std::string image = std::string(251, 'i') + ".png", numbered = std::string(249, 'i') + "-1.png";
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Skin", "texture": ")" + image + R"("}]})"));
    // Placed after the scene has been loaded, so the test relies on the image being looked up no
    // earlier than the export.
    WriteFile(source / image, SkinImage());
    WriteFile(target / image, "someone else's image");
    EXPECT_EQ(Write("Mesh", {"Skin"}), WriteOutcome::written);
    EXPECT_EQ(ReadFile(target / numbered), SkinImage());
    EXPECT_NE(ReadFile(target / "Mesh.material").find("texture " + numbered + "\n"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// Every material of an imported model in one script: OGRE loads each image
// copied beside it, those beside the model and those the file holds alike.
TEST_F(MaterialScriptsTest, ImportedModelsImagesAreCopiedAndLoaded)
{
    struct Case {
        const char* model;
        std::vector<std::string> textures;  // file and size, as OGRE loads them
    };
    // An image held in the model file has no file name of its own there and is named after the
    // model with an index, as in BoxTextured-0.png; images beside the model keep their names.
    const std::vector<Case> cases = {
        {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", {"BoxTextured-0.png 211x211"}},
        {"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
         {"CesiumMilkTruck.png 2048x2048", "CesiumMilkTruck.png 2048x2048"}},  // two materials, one image
        {"Collada/duck.dae", {"duckCM.tga 512x512"}},
        {"MDL/MDL (HL1)/chrome_sphere.mdl", {"chrome_sphere-0.tga 64x64"}},
    };
    for (const Case& c : cases) {
        const std::string path = testing_support::AssimpTestModel(c.model);
        // Skipping ends the whole test, not this round: models after the missing one are not
        // tried, and the check of the messages at the end is not reached.
        if (path.empty())
            GTEST_SKIP() << c.model << " is not installed";
        std::string error, notes;
        host::DocumentPtr model = host::LoadDocument(path, host::ImportOptions(), &error, &notes);
        ASSERT_TRUE(model) << error;
        std::vector<MeshMaterial> materials;
        for (BaseMaterial* material = model->GetFirstMaterial(); material; material = material->GetNext())
            materials.push_back(Of(material));
        testing_support::TempDir folder;
        MaterialScripts run;
        EXPECT_EQ(run.Write(model.get(), Filename(StringOf(folder / "Model.mesh.xml")), materials.data(),
                            static_cast<LONG>(materials.size())),
                  WriteOutcome::written)
            << c.model;
        FolderLoad load = ogre_support::LoadFolder(folder.Path());
        EXPECT_EQ(load.status, 0) << c.model << "\n" << load.output;
        std::vector<std::string> textures;
        for (const FolderLoad::Texture& texture : load.textures)
            textures.push_back(texture.file + " " + texture.size);
        // Order and repeats both count. The truck's image is listed twice because each material's
        // texture unit is reported, though one file was copied.
        EXPECT_EQ(textures, c.textures) << c.model;
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MaterialScriptsTest, AMeshWithoutNamedMaterialsGetsNoScript)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": ""}]})"));
    // The helper also checks that the unnamed material was found, so the outcome comes from its
    // empty name and not from a null entry. Skipped is kept apart from failed: there was nothing
    // to write.
    EXPECT_EQ(Write("Mesh", {""}), WriteOutcome::skipped);
    EXPECT_EQ(Write("Mesh", {}), WriteOutcome::skipped);
    EXPECT_FALSE(FileExists(target / "Mesh.material"));
}

TEST_F(MaterialScriptsTest, AScriptThatCannotBeWrittenFailsAndDefinesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Load(R"({"materials": [{"name": "Shared"}]})"));
    // From here on file opens fail until this is switched off again below.
    host::FailAlways(host::Fault::fileOpen, true);
    EXPECT_EQ(Write("First", {"Shared"}), WriteOutcome::failed);
    host::ResetFaults();
    host::FailAlways(host::Fault::fileOpen, false);
    EXPECT_EQ(ui.messages.size(), 1u);  // the host's
    EXPECT_FALSE(FileExists(target / "First.material"));
    EXPECT_EQ(Write("Second", {"Shared"}), WriteOutcome::written);
    const std::string second = ReadFile(target / "Second.material");
    // A failed write must not leave Shared recorded as defined by First.material. If it did,
    // Second.material would leave the material out, and no script in the folder would hold it.
    EXPECT_EQ(DefinedMaterials(second.data(), second.size()), std::vector<std::string>({"Shared"}));
}

}  // namespace
