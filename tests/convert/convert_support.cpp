// Both converters on one file, and where their outputs part.
#include <gtest/gtest.h>

#include "convert_support.h"

#include <algorithm>
#include <filesystem>

namespace convert_testing {

// Runs the converters as programs and turns a difference between their files into a test failure
// that can be read. RunConvert puts the program's path before the arguments, and SameAsOgre uses
// it for its own half of the comparison. Both results go into the caller's directory under names
// made from the input's.
testing_support::ProgramResult RunConvert(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {UMBRIX_CONVERT_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunProgram(argv);
}

testing::AssertionResult SameAsOgre(const std::string& xml, const std::string& dir,
                                    const std::vector<std::string>& options)
{
    const std::string name = std::filesystem::path(xml).filename().string();
    // The suffix goes after the whole file name: claims.mesh.xml gives claims.mesh.xml.ogre and
    // claims.mesh.xml.ours, clear of the default output claims.mesh. Inputs of the same name need
    // different directories.
    const std::string ogre = dir + "/" + name + ".ogre", ours = dir + "/" + name + ".ours";
    std::vector<std::string> ogreCommand = {UMBRIX_OGRE_CONVERTER, "-q", "-log", ogre + ".log"};
    ogreCommand.insert(ogreCommand.end(), options.begin(), options.end());
    ogreCommand.insert(ogreCommand.end(), {xml, ogre});
    testing_support::ProgramResult ogreRun = testing_support::RunProgram(ogreCommand);
    std::vector<std::string> ourArguments = options;
    ourArguments.insert(ourArguments.end(), {xml, ours});
    testing_support::ProgramResult ourRun = RunConvert(ourArguments);
    // OGRE's converter is judged by its file, not its status; umbrix-convert must also exit with
    // 0.
    if (!testing_support::FileExists(ogre))
        return testing::AssertionFailure() << "OgreXMLConverter wrote nothing of " << xml << ": " << ogreRun.out;
    if (ourRun.status != 0 || !testing_support::FileExists(ours))
        return testing::AssertionFailure() << "umbrix-convert refused " << xml << ": " << ourRun.err;
    const std::string expected = testing_support::ReadFile(ogre), actual = testing_support::ReadFile(ours);
    if (expected == actual)
        return testing::AssertionSuccess();
    // Given both ends, `mismatch` stops at the shorter file. If 100 bytes are the start of 120,
    // the files part at byte 100, and the two sizes in the message show why.
    auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    return testing::AssertionFailure() << xml << ": the files part at byte " << (parted.first - expected.begin())
                                       << " of " << expected.size() << " (umbrix-convert's has " << actual.size()
                                       << ")";
}

}  // namespace convert_testing
