// umbrix-convert writes the very bytes OgreXMLConverter writes: of
// hand-made documents with what Umbrix's exporter does not write (colours,
// texture coordinates of every kind, tangents, shared geometry, strips and
// fans, poses, morph and pose animations, levels of detail, skeletons with
// scales and links), of the demo's export, of real models' exports, and of
// another exporter's mesh.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using convert_testing::SameAsOgre;
using testing_support::TempDir;

const std::string kFixtures = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures";

std::vector<std::string> XmlFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".xml")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SameAsOgre, HandMadeDocumentsOfEveryPartOfTheFormats)
{
    TempDir out;
    std::vector<std::string> files = XmlFilesIn(kFixtures + "/convert");
    ASSERT_GE(files.size(), 6u);
    for (const std::string& file : XmlFilesIn(kFixtures))
        files.push_back(file);
    for (const std::string& file : files)
        EXPECT_TRUE(SameAsOgre(file, out.Path()));
}

TEST(SameAsOgre, VertexColoursPackedForEitherRenderSystem)
{
    TempDir out;
    for (const char* option : {"-d3d", "-gl"}) {
        SCOPED_TRACE(option);
        EXPECT_TRUE(SameAsOgre(kFixtures + "/convert/every_vertex_element.mesh.xml", out.Path(), {option}));
    }
}

// The files of one export by the host program, each converted by both.
void ExpectExportConvertsTheSame(const std::vector<std::string>& exportArguments)
{
    TempDir out;
    std::vector<std::string> args = exportArguments;
    args.insert(args.end(), {"--all", "--no-convert", "-o", out.Path() + "/"});
    testing_support::ProgramResult exported = testing_support::RunUmbrix(args);
    ASSERT_EQ(exported.status, 0) << exported.err;
    std::vector<std::string> files = XmlFilesIn(out.Path());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files)
        EXPECT_TRUE(SameAsOgre(file, out.Path()));
}

TEST(SameAsOgre, TheDemosExport)
{
    ExpectExportConvertsTheSame({"--uv", "--material"});
    ExpectExportConvertsTheSame({"--uv", "--share-vertices", "--hard-edges", "--bone-names"});
}

TEST(SameAsOgre, ExportsOfRealModelsSkinnedAndStaticSharedAndNot)
{
    const char* const models[] = {
        "glTF2/simple_skin/simple_skin.gltf",  // skinned, animated
        "Collada/duck.dae",                    // static, textured
        "OBJ/spider.obj",                      // static, several materials
        "X/Testwuson.X",                       // skinned
    };
    for (const char* model : models) {
        SCOPED_TRACE(model);
        const std::string path = testing_support::AssimpTestModel(model);
        if (path.empty())
            GTEST_SKIP() << "assimp-testmodels are not installed";
        for (const char* sharing : {"--no-share-vertices", "--share-vertices"})
            ExpectExportConvertsTheSame({path, "--uv", "--material", sharing});
    }
}

TEST(SameAsOgre, AnotherExportersMesh)
{
    const std::string path = testing_support::AssimpTestModel("Ogre/TheThing/Mesh.mesh.xml");
    if (path.empty())
        GTEST_SKIP() << "assimp-testmodels are not installed";
    TempDir out;
    EXPECT_TRUE(SameAsOgre(path, out.Path()));
}

}  // namespace
