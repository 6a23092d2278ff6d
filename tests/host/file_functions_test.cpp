// The host's file functions beyond BaseFile: copying a file whole or not
// at all, finding a document's texture, listing a directory, and a file's
// length.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "c4d_file.h"
#include "fault_injection.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Runs the host's file functions on real files in a temporary folder and reads the outcome back
// from disk. NameOf turns the UTF-8 paths the tests build into the Filename those functions take.
// The failure cases check the return value and also that an existing target or output argument
// keeps its earlier value.
Filename NameOf(const std::string& path)
{
    return Filename(String::FromUtf8(path));
}

TEST(FileCopy, CopiesWholeAndReplacesOnlyWhenAsked)
{
    TempDir dir;
    const std::string bytes(300000, '\x7f');  // more than one chunk
    WriteFile(dir / "source.png", bytes);
    EXPECT_TRUE(GeFCopyFile(NameOf(dir / "source.png"), NameOf(dir / "copy.png"), 0));
    EXPECT_EQ(ReadFile(dir / "copy.png"), bytes);

    WriteFile(dir / "other.png", "other");
    // Without the overwrite flag an existing target makes the copy fail and keeps its content; the
    // same call with the flag then replaces it.
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "source.png"), NameOf(dir / "other.png"), 0));
    EXPECT_EQ(ReadFile(dir / "other.png"), "other");
    EXPECT_TRUE(GeFCopyFile(NameOf(dir / "source.png"), NameOf(dir / "other.png"), GE_FCOPY_OVERWRITE));
    EXPECT_EQ(ReadFile(dir / "other.png"), bytes);
}

TEST(FileCopy, FailsWithoutARegularSourceOntoADirectoryAndOnAFailedWrite)
{
    TempDir dir;
    WriteFile(dir / "source.png", "image");
    mkdir((dir / "folder").c_str(), 0755);
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);  // no writer: reading it would block
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "missing.png"), NameOf(dir / "copy.png"), 0));
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "folder"), NameOf(dir / "copy.png"), 0));
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "fifo.png"), NameOf(dir / "copy.png"), 0));
    // The overwrite flag is given so that the refusal must come from the target being a directory,
    // not merely from its existing.
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "source.png"), NameOf(dir / "folder"), GE_FCOPY_OVERWRITE));
    // The three failed copies to this name must not leave even an empty file.
    EXPECT_FALSE(testing_support::FileExists(dir / "copy.png"));

    WriteFile(dir / "copy.png", "earlier");
    // Makes the first file write fail. A copy that emptied the target before writing would lose
    // "earlier" here, even though overwriting was asked for.
    host::FailNth(host::Fault::fileWrite, 1);
    EXPECT_FALSE(GeFCopyFile(NameOf(dir / "source.png"), NameOf(dir / "copy.png"), GE_FCOPY_OVERWRITE));
    // Clears the injected fault so that it cannot reach later file work.
    host::ResetFaults();
    EXPECT_EQ(ReadFile(dir / "copy.png"), "earlier");
}

TEST(TexturePath, FindsAbsoluteNamesAndNamesInTheDocumentsFolderOrItsTexFolder)
{
    TempDir dir;
    mkdir((dir / "tex").c_str(), 0755);
    WriteFile(dir / "beside.png", testing_support::ImageBytes());
    WriteFile(dir / "tex/inside.png", testing_support::ImageBytes());
    // The name ends in .png but the content is text, so a search that went by the extension alone
    // would wrongly accept it.
    WriteFile(dir / "notes.png", "root:$6$salt$hash:19000:0:99999:7:::\n");  // not an image
    // The document is given by its folder, not by a scene file in it.
    const Filename document = NameOf(dir.Path());
    struct Case {
        std::string name;
        std::string expected;  // "" when it is not found
    };
    const std::vector<Case> cases = {
        {"beside.png", dir / "beside.png"},
        {"inside.png", dir / "tex/inside.png"},
        {"elsewhere/inside.png", dir / "tex/inside.png"},  // the file part, in "tex"
        {"elsewhere/beside.png", dir / "beside.png"},      // the file part, in the folder
        {dir / "beside.png", dir / "beside.png"},
        {"/another/machine/beside.png", dir / "beside.png"},
        {"missing.png", ""},
        {dir / "missing.png", ""},
        {"notes.png", ""},  // only an image is a texture
        {dir / "notes.png", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A marker value: when nothing is found, the function must return 0 and leave the output
        // as it was.
        Filename found("unchanged");
        Bool ok = GenerateTexturePath(document, NameOf(c.name), &found);
        EXPECT_EQ(ok != 0, !c.expected.empty()) << c.name;
        EXPECT_EQ(found.GetString().Utf8(), c.expected.empty() ? "unchanged" : c.expected) << c.name;
    }
}

TEST(BrowseFiles, ListsADirectoryByNameAndMarksFolders)
{
    TempDir dir;
    // Created before a.png, so the expected order cannot simply be the order of creation.
    WriteFile(dir / "b.material", "");
    WriteFile(dir / "a.png", "");
    mkdir((dir / "c").c_str(), 0755);
    BrowseFiles* browser = BrowseFiles::Alloc();
    ASSERT_NE(browser, nullptr);
    browser->Init(NameOf(dir.Path()));
    std::vector<std::pair<std::string, bool>> entries;
    // GetNext has to come before the first entry is read, and it returns 0 once the entries run
    // out.
    while (browser->GetNext())
        entries.emplace_back(browser->GetFilename().GetString().Utf8(), browser->IsDir() != 0);
    const std::vector<std::pair<std::string, bool>> expected = {{"a.png", false}, {"b.material", false}, {"c", true}};
    EXPECT_EQ(entries, expected);

    // The same browser can be started again. A missing directory shows up as an empty listing, at
    // the first GetNext.
    browser->Init(NameOf(dir / "missing"));
    EXPECT_FALSE(browser->GetNext());
    BrowseFiles::Free(browser);
    // Free also resets the caller's pointer to null.
    EXPECT_EQ(browser, nullptr);
}

TEST(BaseFileLength, IsTheSizeReadFromOrWrittenSoFar)
{
    TempDir dir;
    WriteFile(dir / "five", "12345");
    BaseFile* file = BaseFile::Alloc();
    ASSERT_NE(file, nullptr);
    // -1 stands for no open file, both before the first Open and again after Close.
    EXPECT_EQ(file->GetLength(), -1);
    ASSERT_TRUE(file->Open(NameOf(dir / "five"), GE_READ));
    EXPECT_EQ(file->GetLength(), 5);
    file->Close();
    ASSERT_TRUE(file->Open(NameOf(dir / "new"), GE_WRITE));
    file->WriteBytes("abc", 3);
    // Asked before Close, so the three bytes just written must already be counted.
    EXPECT_EQ(file->GetLength(), 3);
    file->Close();
    EXPECT_EQ(file->GetLength(), -1);
    BaseFile::Free(file);
}

}  // namespace
