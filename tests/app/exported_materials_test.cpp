// Materials as OGRE finds them after an export through the host program:
// sample models with their images copied beside the scripts (one the file
// holds), and the states a target folder may be in (two meshes sharing a
// material, someone else's script, a missing image, a script that cannot
// be written). In each, OGRE parses the folder's scripts and loads every
// exported mesh, each submesh naming a material that exists.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using ogre_support::FolderLoad;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;

const char* const kOgreConverter = UMBRIX_OGRE_CONVERTER;

// Every submesh of the folder's meshes, "mesh material", with " (missing)"
// for a material OGRE does not have.
std::vector<std::string> Submeshes(const FolderLoad& load)
{
    std::vector<std::string> submeshes;
    for (const FolderLoad::Submesh& submesh : load.submeshes)
        submeshes.push_back(submesh.mesh + " " + submesh.material + (submesh.exists ? "" : " (missing)"));
    return submeshes;
}

std::vector<std::string> Textures(const FolderLoad& load)
{
    std::vector<std::string> textures;
    for (const FolderLoad::Texture& texture : load.textures)
        textures.push_back(texture.material + " " + texture.file + " " + texture.size);
    return textures;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ModelCase {
    const char* model;
    std::vector<std::string> submeshes;
    std::vector<std::string> textures;  // "material file size", as OGRE loads them
    const char* image;  // beside the model, copied byte for byte; "" when the file holds it
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.model; }

class TexturedModel : public testing::TestWithParam<ModelCase> {};

TEST_P(TexturedModel, ExportsWithItsImagesAndOgreLoadsEveryMaterial)
{
    const ModelCase& c = GetParam();
    const std::string path = testing_support::AssimpTestModel(c.model);
    if (path.empty())
        GTEST_SKIP() << c.model << " is not installed";
    TempDir home, out;
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {path, "--all", "--uv", "--normals", "--material", "--converter", kOgreConverter, "--plugin-home",
         home.Path(), "-o", out.Path()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const FolderLoad load = ogre_support::LoadFolderWithEveryMesh(out.Path());
    EXPECT_EQ(load.status, 0) << load.output;
    EXPECT_EQ(Submeshes(load), c.submeshes);
    EXPECT_EQ(Textures(load), c.textures);
    if (*c.image) {
        EXPECT_EQ(ReadFile(out / fs::path(c.image).filename().string()),
                  ReadFile((fs::path(path).parent_path() / c.image).string()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, TexturedModel,
    testing::Values(
        ModelCase{"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb",
                  {"BoxTextured.mesh Texture"},
                  {"Texture BoxTextured-0.png 211x211"},
                  ""},
        ModelCase{"glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                  {"Geometry-mesh002Node.mesh Effect-truck", "Geometry-mesh002Node.mesh Effect-glass",
                   "Geometry-mesh002Node.mesh Effect-window_trim", "Geometry-mesh002Node.mesh Effect-wheels"},
                  {"Effect-truck CesiumMilkTruck.png 2048x2048", "Effect-wheels CesiumMilkTruck.png 2048x2048"},
                  "CesiumMilkTruck.png"},
        ModelCase{"Collada/duck.dae", {"LOD3sp.mesh blinn3"}, {"blinn3 duckCM.tga 512x512"}, "duckCM.tga"}),
    [](const testing::TestParamInfo<ModelCase>& info) { return fs::path(info.param.model).stem().string(); });

// A native scene with its image beside it, exported into a target folder
// that a test has prepared.
class TargetFolder : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WriteFile(scene / "skin.png", ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/skin.png"));
    }

    testing_support::ProgramResult Export(const std::string& json, std::vector<std::string> args)
    {
        testing_support::WriteFile(scene / "scene.json", json);
        std::vector<std::string> all = {scene / "scene.json", "--uv", "--material", "--converter", kOgreConverter,
                                        "--plugin-home", home.Path()};
        all.insert(all.end(), args.begin(), args.end());
        return testing_support::RunUmbrix(all);
    }

    TempDir scene, home, out;
};

std::string Triangle(const std::string& name, const std::string& material)
{
    return R"({"type": "polygon", "name": ")" + name +
           R"(", "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
                 "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[0,1]]]}, {"type": "texture", "material": ")" +
           material + "\"}]}";
}

const std::string kSkin = R"({"name": "Skin", "texture": "skin.png"})";

// Two meshes of one material, exported together and then one by one: the
// material is defined once in the folder, and OGRE finds it for both.
TEST_F(TargetFolder, TwoMeshesSharingAMaterialFindItDefinedOnce)
{
    const std::string json = R"({"materials": [)" + kSkin + R"(, {"name": "Wood"}], "objects": [)" +
                             Triangle("A", "Skin") + "," + Triangle("B", "Skin") + "," + Triangle("C", "Wood") + "]}";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--all", "-o", out.Path()}, {"--object", "B", "-o", out / "B"},
          {"--object", "A", "-o", out / "A"}}) {
        SCOPED_TRACE(args[1]);
        testing_support::ProgramResult run = Export(json, args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const FolderLoad load = ogre_support::LoadFolderWithEveryMesh(out.Path());
        EXPECT_EQ(load.status, 0) << load.output;
        EXPECT_EQ(Submeshes(load), (std::vector<std::string>{"A.mesh Skin", "B.mesh Skin", "C.mesh Wood"}));
        EXPECT_EQ(load.materials.size(), 2u) << load.output;
        EXPECT_EQ(Textures(load), std::vector<std::string>{"Skin skin.png 64x64"});
    }
}

// Someone else's script beside the target stays as it is; the mesh's own
// goes beside it, numbered, and OGRE takes the hand-written material.
TEST_F(TargetFolder, AHandWrittenScriptBesideTheTargetStays)
{
    const std::string handWritten = "material Skin\n{\n\ttechnique { pass { diffuse 1 0 0 } }\n}\n";
    testing_support::WriteFile(out / "A.material", handWritten);
    const std::string json = R"({"materials": [)" + kSkin + R"(, {"name": "Wood"}], "objects": [
        {"type": "null", "name": "A", "children": [)" + Triangle("Skinned", "Skin") + "," + Triangle("Wooden", "Wood") +
                             "]}]}";
    testing_support::ProgramResult run = Export(json, {"--object", "A", "-o", out / "A"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"" + out / "A.material" + "\" was not written by Umbrix and is left as it is.\n" +
                           "The material script is \"" + out / "A-1.material" + "\"."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Object exported successfully."), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(out / "A.material"), handWritten);
    const FolderLoad load = ogre_support::LoadFolderWithEveryMesh(out.Path());
    EXPECT_EQ(load.status, 0) << load.output;
    EXPECT_EQ(Submeshes(load), (std::vector<std::string>{"A.mesh Skin", "A.mesh Wood"}));
    ASSERT_NE(load.PassOf("Skin"), nullptr);
    EXPECT_FLOAT_EQ(load.PassOf("Skin")->diffuse[1], 0) << "the hand-written Skin";
    EXPECT_EQ(FilesIn(out.Path()), (std::vector<std::string>{"A-1.material", "A.material", "A.mesh", "A.mesh.xml"}));
}

// An image that is not there is named with its material; the script goes
// without its texture unit, the object counts as exported.
TEST_F(TargetFolder, AMissingImageIsNamedAndTheScriptGoesWithoutIt)
{
    const std::string json = R"({"materials": [{"name": "Skin", "color": [1, 0, 0], "texture": "gone.png"}],
        "objects": [)" + Triangle("A", "Skin") + "]}";
    testing_support::ProgramResult run = Export(json, {"--all", "-o", out.Path()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("gone.png"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Skin\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 object successfully exported."), std::string::npos) << run.out;
    const FolderLoad load = ogre_support::LoadFolderWithEveryMesh(out.Path());
    EXPECT_EQ(load.status, 0) << load.output;
    EXPECT_EQ(Submeshes(load), std::vector<std::string>{"A.mesh Skin"});
    EXPECT_TRUE(load.textures.empty()) << load.output;
    ASSERT_NE(load.PassOf("Skin"), nullptr);
    EXPECT_FLOAT_EQ(load.PassOf("Skin")->diffuse[0], 1);
}

// A script that is not written is one of the failures the host lists, and
// its object is not counted; the mesh is whole and converted. Here someone
// else's scripts hold every name the mesh's script could take.
TEST_F(TargetFolder, AScriptThatIsNotWrittenEndsTheRunWithStatusThree)
{
    const std::string json = R"({"materials": [{"name": "Skin"}], "objects": [)" + Triangle("A", "Skin") + "]}";
    testing_support::WriteFile(out / "A.material", "material Other {}\n");
    for (int number = 1; number <= 1000; ++number)
        testing_support::WriteFile(out / ("A-" + std::to_string(number) + ".material"), "// not Umbrix's\n");
    testing_support::ProgramResult run = Export(json, {"--object", "A", "-o", out / "A.mesh.xml"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("umbrix: \"" + out / "A.material" + "\": was not written: "), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Object exported successfully."), std::string::npos) << run.out;
    EXPECT_TRUE(FileExists(out / "A.mesh"));
}

}  // namespace

// An OBJ whose .mtl names files that are not its images, as a hostile
// model would: the system's password file by its absolute path, an image
// above the model's parent folder, a text file beside the model's folder.
// None of them is copied into the export (each is named as missing), while
// its one image, named as another machine's path in another letter case,
// is found in ../textures and copied.
TEST(ModelImages, AModelPullsOnlyItsOwnImagesIntoTheExport)
{
    TempDir top, home, out;
    for (const char* folder : {"art", "art/OBJ", "art/textures"})
        fs::create_directory(top / folder);
    testing_support::WriteFile(top / "secret.png", testing_support::ImageBytes());
    testing_support::WriteFile(top / "art/notes.txt", "the combination is 1234\n");
    testing_support::WriteFile(top / "art/textures/skin.png", testing_support::ImageBytes());
    testing_support::WriteFile(top / "art/OBJ/model.mtl",
                               "newmtl System\nmap_Kd /etc/passwd\n"
                               "newmtl Above\nmap_Kd ../../secret.png\n"
                               "newmtl Notes\nmap_Kd ../notes.txt\n"
                               "newmtl Skin\nmap_Kd C:\\Art\\Textures\\SKIN.png\n");
    std::string obj = "mtllib model.mtl\no model\nvt 0 0\nvt 1 0\nvt 1 1\n";
    for (int i = 0; i < 4; ++i) {
        const std::string x = std::to_string(i);
        obj += "v " + x + " 0 0\nv " + x + ".5 0 0\nv " + x + " 1 0\n";
    }
    const char* materials[] = {"System", "Above", "Notes", "Skin"};
    for (int i = 0; i < 4; ++i)
        obj += std::string("usemtl ") + materials[i] + "\nf " + std::to_string(3 * i + 1) + "/1 " +
               std::to_string(3 * i + 2) + "/2 " + std::to_string(3 * i + 3) + "/3\n";
    testing_support::WriteFile(top / "art/OBJ/model.obj", obj);

    testing_support::ProgramResult run =
        testing_support::RunUmbrix({top / "art/OBJ/model.obj", "--all", "--uv", "--material", "--converter",
                                    kOgreConverter, "--plugin-home", home.Path(), "-o", out.Path()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* missing : {"The texture \"passwd\"", "The texture \"secret.png\"", "The texture \"notes.txt\""})
        EXPECT_NE(run.out.find(missing), std::string::npos) << missing << "\n" << run.out;
    EXPECT_EQ(FilesIn(out.Path()),
              (std::vector<std::string>{"model.material", "model.mesh", "model.mesh.xml", "skin.png"}));
    EXPECT_EQ(ReadFile(out / "skin.png"), testing_support::ImageBytes());
}
