// File names: the parts of a path, suffixes, joining, the file selector
// and the file system queries.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "c4d_file.h"
#include "host_ui.h"
#include "test_support.h"

namespace {

using testing_support::FileExists;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::WriteFile;

// Gives a name back as UTF-8 text, so that expectations can be compared with plain strings.
std::string Text(const Filename& name)
{
    return name.GetString().Utf8();
}

// Each path is cleared twice to show that one call drops one suffix. Dots in a directory name
// don't count, nor does a dot that begins the file part: "/out/.hidden.xml" becomes "/out/.hidden"
// and then stays. A trailing dot counts as an empty suffix and is dropped.
TEST(Filename, ClearSuffixDropsOnlyTheLastSuffixOfTheFilePart)
{
    const struct {
        const char* path;
        const char* once;
        const char* twice;
    } cases[] = {
        {"/out/model.mesh.xml", "/out/model.mesh", "/out/model"},
        {"/out/model.xml", "/out/model", "/out/model"},
        {"/out/model", "/out/model", "/out/model"},
        {"a.b.c", "a.b", "a"},
        {"/work/dir.x/model", "/work/dir.x/model", "/work/dir.x/model"},
        {"dir.x/model.xml", "dir.x/model", "dir.x/model"},
        {"/out/model.", "/out/model", "/out/model"},
        {"/out/.hidden", "/out/.hidden", "/out/.hidden"},
        {"/out/.hidden.xml", "/out/.hidden", "/out/.hidden"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        Filename name(c.path);
        name.ClearSuffix();
        EXPECT_EQ(Text(name), c.once) << c.path;
        // Works on the result of the first call, not on the original path.
        name.ClearSuffix();
        EXPECT_EQ(Text(name), c.twice) << c.path;
    }
}

// The edge cases are a file directly under the root, whose directory is "/" and not empty, and the
// empty name, which SetDirectory turns into "/other" with no separator at the end.
TEST(Filename, PartsAndReplacements)
{
    const struct {
        const char* path;
        const char* directory;
        const char* file;
        const char* withFile;       // SetFile("new.xml")
        const char* withDirectory;  // SetDirectory("/other")
    } cases[] = {
        {"/out/model.xml", "/out", "model.xml", "/out/new.xml", "/other/model.xml"},
        {"model.xml", "", "model.xml", "new.xml", "/other/model.xml"},
        {"/model.xml", "/", "model.xml", "/new.xml", "/other/model.xml"},
        {"/a b/c.d/e", "/a b/c.d", "e", "/a b/c.d/new.xml", "/other/e"},
        {"", "", "", "new.xml", "/other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Filename name(c.path);
        EXPECT_EQ(Text(name.GetDirectory()), c.directory);
        EXPECT_EQ(Text(name.GetFile()), c.file);
        // The replacements work on separate copies, so SetDirectory starts from the original path
        // and not from one that SetFile has changed.
        Filename file = name;
        file.SetFile(Filename("new.xml"));
        EXPECT_EQ(Text(file), c.withFile);
        Filename moved = name;
        moved.SetDirectory(Filename("/other"));
        EXPECT_EQ(Text(moved), c.withDirectory);
    }
}

// The name starts empty, so SetFile alone gives a bare file name and SetDirectory then puts the
// folder in front. The trailing separator of "/export/" is not doubled, and a later SetFile keeps
// the directory and swaps only the file part.
TEST(Filename, SetFileThenSetDirectoryNamesAFileInTheDirectory)
{
    Filename output;
    output.SetFile(Filename("Cube.mesh.xml"));
    output.SetDirectory(Filename("/export/"));
    EXPECT_EQ(Text(output), "/export/Cube.mesh.xml");
    output.SetFile(Filename("Cube.skeleton.xml"));
    EXPECT_EQ(Text(output), "/export/Cube.skeleton.xml");
}

// A separator is added only when the left side is non-empty and lacks one, so an empty directory
// leaves the name relative.
TEST(Filename, JoinsWithOneSeparator)
{
    EXPECT_EQ(Text(Filename("/plugins/umbrix") + Filename("preferences.txt")), "/plugins/umbrix/preferences.txt");
    EXPECT_EQ(Text(Filename("/plugins/umbrix/") + Filename("preferences.txt")), "/plugins/umbrix/preferences.txt");
    EXPECT_EQ(Text(Filename("") + Filename("preferences.txt")), "preferences.txt");
}

// Keeps the file selections and ignores every other event. It replaces the current listener while
// it lives and restores that one when destroyed, so listeners have to be destroyed in reverse
// order of creation.
class RecordingListener : public host::EventListener {
public:
    RecordingListener() : previous_(host::SetEventListener(this)) {}
    ~RecordingListener() override { host::SetEventListener(previous_); }

    struct Selection {
        std::string title;
        LONG mode;
        // Empty when the selection was cancelled or its answer was refused.
        std::optional<std::string> path;
    };
    std::vector<Selection> selections;

    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path) override
    {
        selections.push_back({title, mode, path});
    }
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string&, const std::string&, bool) override {}
    void OnResult(LONG) override {}

private:
    host::EventListener* previous_;
};

// The answers are used in order, and std::nullopt stands for a cancelled selector. A cancel
// returns false and keeps the earlier name, but the listener still records it, so there are two
// selections.
TEST(FileSelect, AnAnswerReplacesTheNameAndIsRecorded)
{
    ScriptedUi ui;
    RecordingListener listener;
    ui.fileAnswers = {std::string("/out/model.xml"), std::nullopt};
    Filename name("/old/name");
    String title("Save as...");

    EXPECT_TRUE(name.FileSelect(FSTYPE_ANYTHING, GE_SAVE, &title));
    EXPECT_EQ(Text(name), "/out/model.xml");
    EXPECT_FALSE(name.FileSelect(FSTYPE_ANYTHING, GE_SAVE, &title));
    EXPECT_EQ(Text(name), "/out/model.xml");

    ASSERT_EQ(listener.selections.size(), 2u);
    EXPECT_EQ(listener.selections[0].title, "Save as...");
    EXPECT_EQ(listener.selections[0].mode, GE_SAVE);
    EXPECT_EQ(listener.selections[0].path, std::optional<std::string>("/out/model.xml"));
    EXPECT_EQ(listener.selections[1].path, std::nullopt);
    EXPECT_EQ(ui.selectorTitles, (std::vector<std::string>{"Save as...", "Save as..."}));
}

// The three answers are a file, a missing path and a real directory, and only the last is
// accepted. The refused ones leave the name empty and are recorded without a path.
TEST(FileSelect, ADirectorySelectionAcceptsOnlyADirectory)
{
    TempDir dir;
    WriteFile(dir / "file", "x");
    ScriptedUi ui;
    RecordingListener listener;
    ui.fileAnswers = {dir / "file", dir / "missing", dir.Path()};
    String title("Select a directory...");
    Filename name;

    // Captures what the two refusals print to stderr, which must name the missing path. The
    // capture ends before the accepted selection.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(name.FileSelect(FSTYPE_ANYTHING, GE_DIRECTORY, &title));
    EXPECT_FALSE(name.FileSelect(FSTYPE_ANYTHING, GE_DIRECTORY, &title));
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(dir / "missing"), std::string::npos) << errors;
    EXPECT_FALSE(name.Content());
    EXPECT_TRUE(name.FileSelect(FSTYPE_ANYTHING, GE_DIRECTORY, &title));
    EXPECT_EQ(Text(name), dir.Path());
    ASSERT_EQ(listener.selections.size(), 3u);
    EXPECT_EQ(listener.selections[0].path, std::nullopt);
    EXPECT_EQ(listener.selections[2].path, std::optional<std::string>(dir.Path()));
}

// With 1 as second argument GeFExist accepts only a directory, and without it only a file, so each
// path is tried both ways. GeFKill with 0 leaves the folder in place, and a second call on the
// deleted file fails.
TEST(FileSystem, ExistKillAndByteOrder)
{
    TempDir dir;
    WriteFile(dir / "preferences.txt", "x");
    Filename file(String::FromUtf8(dir / "preferences.txt"));
    Filename folder(String::FromUtf8(dir.Path()));

    EXPECT_TRUE(GeFExist(file));
    EXPECT_FALSE(GeFExist(file, 1));
    EXPECT_TRUE(GeFExist(folder, 1));
    EXPECT_FALSE(GeFExist(folder));
    EXPECT_FALSE(GeFExist(Filename(String::FromUtf8(dir / "missing"))));

    EXPECT_FALSE(GeFKill(folder, 0));
    EXPECT_TRUE(FileExists(dir.Path()));
    EXPECT_TRUE(GeFKill(file, 0));
    EXPECT_FALSE(FileExists(dir / "preferences.txt"));
    EXPECT_FALSE(GeFKill(file, 0));

    // Finds the byte order independently of the host: the 16-bit value 1 has its 1 in the first
    // byte on a little-endian machine and in the second on a big-endian one. Reading through
    // unsigned char is allowed for any object.
    const std::uint16_t probe = 1;
    bool little = *reinterpret_cast<const unsigned char*>(&probe) == 1;
    EXPECT_EQ(GeGetByteOrder(), little ? BYTEORDER_INTEL : BYTEORDER_MOTOROLA);
}

}  // namespace
