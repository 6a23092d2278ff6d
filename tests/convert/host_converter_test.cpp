// The host program runs umbrix-convert as its converter: located with
// --converter, it makes the binary files OgreXMLConverter makes of the
// same export, and a conversion it refuses is a failure line with its own
// error line and the folder that kept its log.
#include <gtest/gtest.h>

#include <filesystem>

#include "convert_support.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::ScratchRoot;
using testing_support::TempDir;

TEST(HostConverter, TheDemoConvertsAsWithOgreXMLConverter)
{
    TempDir out, home, check;
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {"--all", "--uv", "--material", "--plugin-home", home.Path(), "--converter", UMBRIX_CONVERT_PROGRAM, "-o",
         out.Path() + "/"});
    ASSERT_EQ(run.status, 0) << run.err;
    int converted = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind(".umbrix-", 0), 0u) << "no scratch folder is left: " << name;
        if (entry.path().extension() != ".xml")
            continue;
        const std::string ogre = check / (name + ".ogre");
        ASSERT_TRUE(ogre_support::Convert(entry.path().string(), ogre).ok);
        EXPECT_EQ(ReadFile(out / entry.path().stem().string()), ReadFile(ogre)) << name;
        ++converted;
    }
    EXPECT_EQ(converted, 3);
    EXPECT_NE(ReadFile(home / "preferences.txt").find("umbrix-convert"), std::string::npos)
        << "the converter is remembered";
}

TEST(HostConverter, ARefusalIsAFailureLineWithItsErrorLineAndLog)
{
    // Every point at the origin: a mesh whose bounds OGRE's serializer refuses.
    TempDir scene, out, home;
    testing_support::WriteFile(scene / "flat.json", R"({"objects": [{"type": "polygon", "name": "Dot",
        "points": [[0, 0, 0], [0, 0, 0], [0, 0, 0]], "polygons": [[0, 1, 2]]}]})");
    testing_support::WriteFile(out / "Dot.mesh", "earlier binary");
    ScratchRoot scratch;
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {scene / "flat.json", "--all", "--plugin-home", home.Path(), "--converter", UMBRIX_CONVERT_PROGRAM, "-o",
         out.Path() + "/"});
    EXPECT_EQ(run.status, 3) << run.err;
    const std::string line = "umbrix: \"" + out / "Dot.mesh.xml" +
                             "\": umbrix-convert exited with status 1: umbrix-convert: error: Dot.mesh.xml: The Mesh "
                             "you have supplied does not have its bounds completely defined.";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(log: " + scratch.Path() + "/umbrix-convert-"), std::string::npos) << run.err;
    ASSERT_EQ(scratch.Kept().size(), 1u);
    const std::string log = ReadFile(scratch.Path() + "/" + scratch.Kept()[0] + "/converter-output.log");
    EXPECT_NE(log.find("umbrix-convert: error: Dot.mesh.xml: The Mesh you have supplied"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(out / "Dot.mesh"), "earlier binary");
}

}  // namespace
