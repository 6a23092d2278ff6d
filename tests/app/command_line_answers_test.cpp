// How the host program answers the selectors from -o and --converter, what
// it leaves to the converters it starts, and the texts it writes for
// transcripts and terminals.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_text.h"
#include "terminal_text.h"
#include "test_support.h"
#include "utf8_text.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;

const char* const kCubeScene = R"({ "objects": [ { "type": "polygon", "name": "Cube",
    "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]] } ] })";

// Folders are listed as well as files, each by its path relative to the given folder. Sorting is
// needed because directory iteration has no defined order, and the tests compare whole lists.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets three new folders: the scene and transcript lie in one, the program's remembered
// settings in another, and the program runs in the third. Listing the working folder therefore
// shows only what SetUp() put there and what the run wrote.
class OutputAnswerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::WriteFile(scene / "cube.json", kCubeScene);
        fs::create_directories(work / "out");
        // An existing file that is not a folder, for the targets that wrongly treat it as one.
        testing_support::WriteFile(work / "plain-file", "");
    }

    // The fixed arguments go in front, so a test's own options come later on the command line; the
    // test that passes --convert depends on this to undo --no-convert. Relative paths in the
    // arguments are resolved against the working folder.
    testing_support::ProgramResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {scene / "cube.json", "--no-convert", "--plugin-home", home.Path(),
                                   "--transcript", scene / "transcript.jsonl"});
        return testing_support::RunUmbrix(args, work.Path());
    }

    TempDir scene, home, work;
};

TEST_F(OutputAnswerTest, FolderGivenForTheSingleObjectFileHoldsTheObjectsName)
{
    // The same folder in three spellings: relative, with a trailing slash, and absolute.
    for (const std::string& folder : {std::string("out"), std::string("out/"), work / "out"}) {
        SCOPED_TRACE(folder);
        // Without emptying the folder, the file from the previous spelling would satisfy the check
        // even if this run wrote nothing.
        fs::remove_all(work / "out");
        fs::create_directories(work / "out");
        testing_support::ProgramResult run = Run({"--object", "Cube", "-o", folder});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FilesIn(work / "out"), std::vector<std::string>{"Cube.mesh.xml"});
        // A doubled slash would show that the object's name was joined to "out/" with a second
        // separator.
        EXPECT_EQ(ReadFile(scene / "transcript.jsonl").find("//"), std::string::npos);
    }
}

// A selector offers only what exists, so such an answer is an error of the
// command line, not a run that ends quietly with status 0 and no files.
TEST_F(OutputAnswerTest, TargetThatNoSelectorCouldOfferIsRefused)
{
    struct Case {
        std::vector<std::string> args;
        // The quoted path the message must name. For "missing/Cube" that is the parent "missing",
        // since the last part is only the name of a file to be written; with --all it is the
        // target itself.
        std::string reasonPart;
    };
    const Case cases[] = {
        {{"--object", "Cube", "-o", "missing/Cube"}, "\"missing\""},
        {{"--object", "Cube", "-o", "plain-file/Cube"}, "\"plain-file\""},
        {{"--all", "-o", "missing"}, "\"missing\""},
        {{"--all", "-o", "plain-file"}, "\"plain-file\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        testing_support::ProgramResult run = Run(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("-o: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reasonPart), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was exported"), std::string::npos) << run.err;
        // This is just what SetUp() made, so the refused run neither wrote a file nor created the
        // folder "missing".
        EXPECT_EQ(FilesIn(work.Path()), (std::vector<std::string>{"out", "plain-file"}));
        EXPECT_NE(ReadFile(scene / "transcript.jsonl").find(R"("path":null)"), std::string::npos);
    }
}

TEST_F(OutputAnswerTest, ConverterDoesNotInheritTheTranscript)
{
    const std::string converter = scene / "list-descriptors";
    // The script lists the open descriptors of its own shell, $$, through /proc and saves the list
    // beside the mesh file it is given as $1. In such a list each descriptor appears with the file
    // it points to.
    testing_support::WriteFile(converter, "#!/bin/sh\nls -l /proc/$$/fd > \"$1.descriptors\"\n");
    // The program starts the converter as an executable, so the script needs its execute bits.
    chmod(converter.c_str(), 0755);
    testing_support::ProgramResult run = Run({"--object", "Cube", "--convert", "--converter", converter});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string descriptors = ReadFile(work / "Cube.mesh.xml.descriptors");
    // The list has to name its own output file first; otherwise an empty or unreadable list would
    // pass the check that the transcript is absent.
    ASSERT_NE(descriptors.find("Cube.mesh.xml.descriptors"), std::string::npos) << descriptors;
    EXPECT_EQ(descriptors.find("transcript.jsonl"), std::string::npos) << descriptors;
}

// The converter's and the upgrader's locations outlive the run, so they are
// remembered whole.
TEST_F(OutputAnswerTest, RelativeConverterIsRememberedAsAFullPath)
{
    fs::create_directories(work / "tools");
    fs::copy_file(UMBRIX_FAKE_CONVERTER, work / "tools/convert");
    // The run is cancelled and ends with status 1, yet both locations must already have been saved
    // in the plugin home.
    testing_support::ProgramResult run = Run(
        {"--object", "Cube", "--converter", "tools/convert", "--upgrader", "tools/convert", "--cancel"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string preferences = ReadFile(home / "preferences.txt");
    EXPECT_NE(preferences.find(work / "tools/convert"), std::string::npos) << preferences;
    const std::string upgrader = ReadFile(home / "mesh-upgrader.txt");
    EXPECT_NE(upgrader.find(work / "tools/convert"), std::string::npos) << upgrader;

    // Run() is not used here, because it would add --no-convert and start in the same folder. From
    // the home folder "tools/convert" leads nowhere, so the conversion can only work from the
    // remembered full path.
    testing_support::ProgramResult later = testing_support::RunUmbrix(
        {scene / "cube.json", "--object", "Cube", "--plugin-home", home.Path(), "--transcript", scene / "t.jsonl"},
        home.Path());
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(ReadFile(scene / "t.jsonl").find(R"("ok":true)"), std::string::npos);
}

TEST(TextForLinesTest, TranscriptStringsNeverBreakALine)
{
    struct Case {
        std::string text;
        std::string json;
    };
    // Besides ASCII controls, the line and paragraph separators and the controls U+0080 to U+009F
    // are escaped. The last case holds the neighbours U+2027 and U+00A0, which must pass
    // unchanged. "\x9b" "2J" is split because a hex escape would otherwise take in the digit 2.
    const Case cases[] = {
        {"line\xe2\x80\xa8sep", R"("line\u2028sep")"},
        {"para\xe2\x80\xa9sep", R"("para\u2029sep")"},
        {"next\xc2\x85line", R"("next\u0085line")"},
        {"csi\xc2\x9b" "2J", R"("csi\u009b2J")"},
        {"del\x7f", R"("del\u007f")"},
        {"esc\x1b[31m", R"("esc\u001b[31m")"},
        {"kept \xe2\x80\xa7 \xc2\xa0", "\"kept \xe2\x80\xa7 \xc2\xa0\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::JsonString(c.text), c.json);
}

TEST(TextForLinesTest, TerminalSeesControlsAsText)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"Object \"\x1b]0;title\x07\" has no UVW tag.\nUV", "Object \"^[]0;title^G\" has no UVW tag.\nUV"},
        {"back\rover", "back^Mover"},
        {"tab\tdel\x7f", "tab\tdel^?"},
        {"csi\xc2\x9b" "2J", "csi\\u009b2J"},
        {"raw \x9b byte", "raw \\x9b byte"},
        {"W\xc3\xbcrfel \xf0\x9f\x8e\xb2", "W\xc3\xbcrfel \xf0\x9f\x8e\xb2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::TerminalSafe(c.text), c.shown);
}

TEST(TextForLinesTest, PrefixEndsOnACharacter)
{
    const std::string text = "a\xc3\xbc\xe2\x82\xac";  // a, u-umlaut (2 bytes), euro sign (3 bytes)
    // The index is the byte limit. With 2 bytes only "a" fits, as the u-umlaut ends at byte 3;
    // limits 3 to 5 give the same prefix, because the euro sign needs all 6. A limit of 7, beyond
    // the end, returns the whole text.
    const std::string prefixes[] = {"", "a", "a", "a\xc3\xbc", "a\xc3\xbc", "a\xc3\xbc", text, text};
    for (std::size_t bytes = 0; bytes < sizeof prefixes / sizeof prefixes[0]; ++bytes)
        EXPECT_EQ(app::Utf8Prefix(text, bytes), prefixes[bytes]) << bytes;
}

}  // namespace
