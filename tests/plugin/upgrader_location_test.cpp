// Where OgreMeshUpgrader is looked for: beside the located converter, else
// on the search path, else where "Locate mesh upgrader..." put it; found
// nowhere, a message says so and the place beside the converter is the
// one to run, whose failure then tells the host.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "command/upgrader_location.h"
#include "test_support.h"

namespace {

using testing_support::SearchPath;
using testing_support::TempDir;

std::string Program(const TempDir& dir, const std::string& name)
{
    const std::string path = dir / name;
    testing_support::WriteFile(path, "#!/bin/sh\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(UpgraderLocation, BesideTheConverterThenOnTheSearchPathThenTheLocatedOne)
{
    testing_support::ScriptedUi ui;
    TempDir tools, path, elsewhere;
    const std::string converter = Program(tools, "OgreXMLConverter");
    const std::string onPath = Program(path, "OgreMeshUpgrader");
    const std::string located = Program(elsewhere, "upgrade");
    ExportParameters options;
    options.converterPath = Filename(converter.c_str());
    options.upgraderPath = Filename(located.c_str());
    Filename found;

    SearchPath searched(path.Path());
    const std::string beside = Program(tools, "OgreMeshUpgrader");
    EXPECT_TRUE(FindUpgrader(options, &found));
    EXPECT_EQ(found.GetString().Utf8(), beside);
    remove(beside.c_str());
    EXPECT_TRUE(FindUpgrader(options, &found));
    EXPECT_EQ(found.GetString().Utf8(), onPath);
    remove(onPath.c_str());
    EXPECT_TRUE(FindUpgrader(options, &found));
    EXPECT_EQ(found.GetString().Utf8(), located);
    EXPECT_TRUE(ui.messages.empty());

    options.upgraderPath = Filename();
    EXPECT_FALSE(FindUpgrader(options, &found));
    EXPECT_EQ(found.GetString().Utf8(), beside);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find("OgreMeshUpgrader is neither beside the converter (\"" + beside + "\")"),
              std::string::npos)
        << ui.messages[0];
}

}  // namespace
