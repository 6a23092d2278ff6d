// umbrix-convert -upgrade writes the very bytes OgreMeshUpgrader writes of
// OgreXMLConverter's file, with the same options: buffers reorganised or not,
// levels of detail, edge lists or none, tangents, older versions; on the
// hand-made documents (shared geometry, poses and animations, manual levels
// of detail, every vertex element) and the demo's export. And -V writes a
// skeleton in the older format, which OGRE reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert_support.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using convert_testing::RunConvert;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::TempDir;

const std::string kFixtures = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures";
const char* const kUpgrader = UMBRIX_OGRE_UPGRADER;

// OgreXMLConverter, then OgreMeshUpgrader with `options`, into `upgraded`;
// false when either refused.
bool OgreUpgrade(const std::string& xml, const std::string& dir, const std::vector<std::string>& options,
                 const std::string& upgraded, std::string* said)
{
    const std::string binary = dir + "/ogre.mesh";
    if (!ogre_support::Convert(xml, binary).ok)
        return false;
    // It asks on its input what to do with a mesh that has levels of detail
    // already, and asks again at every empty answer: a time limit ends that.
    std::vector<std::string> command{"/usr/bin/timeout", "30", kUpgrader};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), {binary, upgraded});
    const ProgramResult run = testing_support::RunProgram(command, dir);
    *said = run.out + run.err;
    return run.status == 0 && testing_support::FileExists(upgraded);
}

TEST(MeshUpgrade, AsOgreMeshUpgraderDoesItToOgreXMLConvertersFile)
{
    if (!fs::exists(kUpgrader))
        GTEST_SKIP() << "OgreMeshUpgrader is not installed";
    TempDir out;
    testing_support::ProgramResult exported = testing_support::RunUmbrix(
        {"--all", "--uv", "--material", "--no-convert", "-o", out.Path() + "/"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::vector<std::string> documents = {
        kFixtures + "/convert/shared_geometry.mesh.xml", kFixtures + "/convert/poses_and_animations.mesh.xml",
        kFixtures + "/convert/manual_lod.mesh.xml", kFixtures + "/convert/every_vertex_element.mesh.xml",
        out / "Body.mesh.xml", out / "Props.mesh.xml"};
    const std::vector<std::vector<std::string>> optionLists = {
        {}, {"-e"}, {"-r", "-e"}, {"-l", "3", "-d", "7.5", "-p", "26"}, {"-t", "-ts", "4", "-e"},
        {"-r", "-t", "-ts", "4"}, {"-V", "1.8"}, {"-V", "1.0", "-l", "1", "-d", "2", "-p", "50"}};
    for (const std::string& document : documents)
        for (const std::vector<std::string>& options : optionLists) {
            // Of a mesh with levels of detail OgreMeshUpgrader asks whether to
            // keep them (umbrix-convert replaces them).
            const bool hasLevels = document.find("manual_lod") != std::string::npos ||
                                   document.find("shared_geometry") != std::string::npos;
            if (hasLevels && std::find(options.begin(), options.end(), "-l") != options.end())
                continue;
            std::string shown;
            for (const std::string& option : options)
                shown += " " + option;
            SCOPED_TRACE(fs::path(document).filename().string() + shown);
            std::string said;
            const std::string theirs = out / "theirs.mesh", ours = out / "ours.mesh";
            fs::remove(theirs);
            fs::remove(ours);
            const bool upgraded = OgreUpgrade(document, out.Path(), options, theirs, &said);
            std::vector<std::string> args{"-q", "-upgrade"};
            args.insert(args.end(), options.begin(), options.end());
            args.insert(args.end(), {document, ours});
            const ProgramResult run = RunConvert(args);
            // Where OGRE's tools refuse or crash (no texture coordinates for
            // tangents, animations of shared geometry, a strip without faces
            // at a level of detail), umbrix-convert refuses.
            EXPECT_EQ(run.status == 0, upgraded) << run.err << said;
            if (upgraded) {
                EXPECT_TRUE(ReadFile(ours) == ReadFile(theirs)) << "the files differ";
            }
        }
}

TEST(MeshUpgrade, OlderSkeletonFormatIsWrittenAndRead)
{
    TempDir out;
    const std::string skeleton = out / "rig.skeleton";
    ProgramResult run = RunConvert({"-q", "-V", "1.0", kFixtures + "/convert/rig.skeleton.xml", skeleton});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(skeleton).substr(2, 18), "[Serializer_v1.10]");
    std::string error;
    Ogre::SkeletonPtr read = ogre_support::LoadSkeleton(skeleton, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_GT(read->getNumBones(), 0);
    run = RunConvert({"-q", "-V", "1.7", kFixtures + "/convert/rig.skeleton.xml", skeleton});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("1.7 is no skeleton format"), std::string::npos) << run.err;
}

}  // namespace
