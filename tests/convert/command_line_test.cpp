// umbrix-convert's command line: the output beside the input by default,
// quiet runs, OGRE's log on request, --help, and usage errors refused with
// status 1 before anything is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert_support.h"
#include "test_support.h"

namespace {

using convert_testing::RunConvert;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;

// Runs the built converter on small inputs and judges it by its exit status, its two output
// streams and the files it leaves. The tests that convert something each work in a TempDir of
// their own, so a file found there comes from that run. The usage errors need no input at all,
// because they are refused on the arguments alone.
const std::string kFixture = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/convert/lines_and_points.mesh.xml";

TEST(CommandLine, WritesBesideTheInputWithoutItsXmlAndSaysSo)
{
    TempDir dir;
    // With one file argument the output lands beside the input, so the fixture is copied out of
    // the source tree first.
    std::filesystem::copy_file(kFixture, dir / "wire.mesh.xml");
    testing_support::ProgramResult run = RunConvert({dir / "wire.mesh.xml"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileExists(dir / "wire.mesh"));
    EXPECT_EQ(run.out, "umbrix-convert: wrote " + dir / "wire.mesh" + " (2 submeshes)\n");
    EXPECT_EQ(run.err, "");
}

TEST(CommandLine, QuietPrintsNothingAndTheLogIsOgresOnRequest)
{
    TempDir dir;
    // `-log` takes the next argument as its file, which leaves two plain names: the input, then
    // the output.
    testing_support::ProgramResult run = RunConvert({"-q", "-log", dir / "convert.log", kFixture, dir / "wire.mesh"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_TRUE(FileExists(dir / "wire.mesh"));
    EXPECT_NE(ReadFile(dir / "convert.log").find("MeshSerializer"), std::string::npos);
}

TEST(CommandLine, WarningsAsOgreLogsThem)
{
    TempDir dir;
    testing_support::WriteFile(dir / "claims.mesh.xml", R"(<mesh><submeshes><submesh material="M">
<faces count="2"><face v1="0" v2="1" v3="2"/></faces>
<geometry vertexcount="4"><vertexbuffer positions="true">
<vertex><position x="0" y="0" z="0"/></vertex><vertex><position x="1" y="0" z="0"/></vertex>
<vertex><position x="0" y="1" z="0"/></vertex></vertexbuffer></geometry></submesh></submeshes></mesh>)");
    testing_support::ProgramResult run = RunConvert({dir / "claims.mesh.xml"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("claims.mesh.xml:2: face count (1) is not as claimed (2)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("claims.mesh.xml:3: vertex count (3) is not as claimed (4)"), std::string::npos) << run.err;
    EXPECT_TRUE(convert_testing::SameAsOgre(dir / "claims.mesh.xml", dir.Path()));
}

TEST(CommandLine, HelpAndUsageErrors)
{
    testing_support::ProgramResult help = RunConvert({"--help"});
    EXPECT_EQ(help.status, 0);
    // `rfind` from position 0 can match at the start alone, so this is a prefix test and more help
    // may follow.
    EXPECT_EQ(help.out.rfind("Usage: umbrix-convert [-q] [-log FILE] [-d3d|-gl] [-V VERSION]\n", 0), 0u);
    // No a.xml is created here, so a run that opened its input first would give another reason. In
    // the last entry `-1` must be taken as the value of `-d`, not as an unknown option.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } errors[] = {
        {{}, "no input file"},
        {{"a.xml", "b", "c"}, "too many files"},
        {{"-d3d", "-gl", "a.xml"}, "-d3d and -gl exclude each other"},
        {{"-log"}, "-log needs a file name"},
        {{"-x", "a.xml"}, "unknown option -x"},
        {{"a.xml", "a.xml"}, "the output would replace the input"},
        {{"-V", "1.9", "a.xml"}, "-V needs a version"},
        {{"-l", "2", "a.xml"}, "-l comes after -upgrade"},
        {{"-upgrade", "-ts", "5", "a.xml"}, "-ts needs 3 or 4"},
        {{"-upgrade", "-l", "x", "a.xml"}, "-l needs a count of levels"},
        {{"-upgrade", "-d", "-1", "a.xml"}, "-d needs a number, 0 or more"},
    };
    for (const auto& error : errors) {
        SCOPED_TRACE(error.reason);
        testing_support::ProgramResult run = RunConvert(error.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.rfind(std::string("umbrix-convert: error: ") + error.reason, 0), 0u) << run.err;
    }
}

}  // namespace
