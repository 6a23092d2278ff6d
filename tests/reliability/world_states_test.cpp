// Bad states of the world around an export: a target directory that is
// missing, blocked by a file or read-only, a full disk, a converter that
// cannot run, fails or hangs, and preference files that are empty,
// truncated, huge or a FIFO. The export never crashes, reports what went wrong
// and never loses or half-writes a file.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "demo_versions.h"
#include "export_checks.h"
#include "export_run.h"
#include "launcher.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

using reliability::ExportChoices;
using reliability::CountStarting;
using reliability::ExportRun;
using testing_support::TempDir;
namespace fs = std::filesystem;

// The XML files of a demo export, and all its files.
const std::vector<std::string> kDemoXmlFiles = {"Body.mesh.xml", "Body.skeleton.xml", "Props.mesh.xml"};
const std::vector<std::string> kDemoFiles = {"Body.mesh.xml", "Body.skeleton.xml", "Props.mesh.xml",
                                             "Body.material",  "Props.material",    "skin.png"};
const char* const kNoConverter = "You must select the location of your converter (OgreXMLConverter.exe).";
const char* const kConversionError = "An error occured while converting \"";

ExportRun ExportDemo(const std::string& target, const ExportChoices& choices = ExportChoices())
{
    TempDir home;
    host::DocumentPtr document = host::MakeDemoDocument();
    return reliability::RunExport(document.get(), target, choices, home.Path());
}

std::map<std::string, std::string> CleanDemoFiles(const ExportChoices& choices)
{
    TempDir out;
    ExportDemo(out.Path(), choices);
    return reliability::ReadDirectory(out.Path()).files;
}

// ---- Target directories that cannot take the files

TEST(UnwritableTargetTest, DirectoryThatIsNoDirectoryIsNotAccepted)
{
    TempDir root;
    testing_support::WriteFile(root / "file", "a file where a folder should be");
    for (const std::string& directory : {root / "missing", root / "file", root / "file/sub"}) {
        SCOPED_TRACE(directory);
        ExportRun run = ExportDemo(directory);
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.messages.empty()) << "the selector refuses it; the run ends quietly";
    }
    EXPECT_EQ(reliability::TreeBelow(root.Path()), std::vector<std::string>{"file"});
}

// The chosen folder goes away, or a file takes its place, before the
// export writes into it.
TEST(UnwritableTargetTest, VanishedDirectoryRefusesEveryFileWithTheHostsMessage)
{
    struct Case {
        const char* name;
        bool replaceWithFile;
    };
    for (const Case& c : {Case{"removed", false}, Case{"replaced by a file", true}}) {
        SCOPED_TRACE(c.name);
        TempDir root;
        const std::string directory = root / "chosen";
        ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
        ExportChoices choices;
        choices.afterTargetChosen = [&] {
            rmdir(directory.c_str());
            if (c.replaceWithFile)
                testing_support::WriteFile(directory, "in the way");
        };
        ExportRun run = ExportDemo(directory, choices);
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(CountStarting(run.messages, "Cannot write \"" + directory + "/"), 3u);
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.back(), "0 object successfully exported.");
        EXPECT_EQ(reliability::TreeBelow(root.Path()),
                  c.replaceWithFile ? std::vector<std::string>{"chosen"} : std::vector<std::string>{});
    }
}

TEST(UnwritableTargetTest, SingleObjectIntoAMissingFolderReportsNoSuccess)
{
    TempDir root;
    testing_support::WriteFile(root / "file", "a file where a folder should be");
    for (const std::string& target : {root / "missing/Body", root / "file/Body"}) {
        SCOPED_TRACE(target);
        ExportChoices choices;
        choices.exportAll = false;
        choices.entry = 1;
        ExportRun run = ExportDemo(target, choices);
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.messages.size(), 2u) << "the host's two messages and nothing else";
        EXPECT_EQ(CountStarting(run.messages, "Cannot write \"" + target + ".mesh.xml\": "), 1u);
        EXPECT_EQ(CountStarting(run.messages, "Cannot write \"" + target + ".skeleton.xml\": "), 1u);
    }
    EXPECT_EQ(reliability::TreeBelow(root.Path()), std::vector<std::string>{"file"});
}

// Sets or clears a folder's immutable flag (what chattr +i does); false
// where the file system or the process's rights do not allow it.
bool SetImmutable(const std::string& path, bool on)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

TEST(UnwritableTargetTest, ReadOnlyDirectoryKeepsTheEarlierFiles)
{
    TempDir out;
    ExportChoices earlier;
    earlier.normals = false;
    ExportDemo(out.Path(), earlier);
    std::map<std::string, std::string> before = reliability::ReadDirectory(out.Path()).files;
    ASSERT_EQ(before.size(), kDemoFiles.size());
    // Permission bits do not stop root, so the folder is made immutable.
    if (!SetImmutable(out.Path(), true))
        GTEST_SKIP() << "cannot make a folder immutable here (" << std::strerror(errno)
                     << "); a read-only target is not tested";
    ExportRun run = ExportDemo(out.Path());
    SetImmutable(out.Path(), false);
    // No mesh is written, so no script is due.
    EXPECT_EQ(CountStarting(run.messages, "Cannot write \"" + out.Path() + "/"), kDemoXmlFiles.size());
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.back(), "0 object successfully exported.");
    EXPECT_EQ(reliability::ReadDirectory(out.Path()).files, before);
}

// ---- A full disk

// Checks one export into a directory that holds the earlier export and too
// little free space for the new one: each file is whole, old or new, the
// count matches the objects whose new files are all there, and each file
// the disk refused was reported: the XML files and scripts by the host,
// the image by the script's message. A script is due only beside a
// written mesh, the image only with its script.
void ExpectFullDiskLosesNothing(const std::string& directory, const std::vector<std::string>& messages,
                                const reliability::DemoVersions& versions)
{
    reliability::DirectoryContents after = reliability::ReadDirectory(directory);
    after.files.erase("filler");
    EXPECT_EQ(versions.Losses(after), std::vector<std::string>{});
    std::size_t replaced = 0;
    for (const std::string& name : kDemoFiles)
        replaced += versions.IsNew(after, name);
    EXPECT_LT(replaced, kDemoFiles.size()) << "the disk was not full enough to test anything";

    auto isNew = [&](const char* name) { return versions.IsNew(after, name); };
    std::size_t refused = !isNew("Body.skeleton.xml");
    for (const auto& [mesh, script] : {std::pair{"Body.mesh.xml", "Body.material"}, {"Props.mesh.xml", "Props.material"}})
        refused += !isNew(mesh) || !isNew(script);
    EXPECT_EQ(CountStarting(messages, "Cannot write \""), refused);
    const bool imageRefused = isNew("Body.mesh.xml") && !after.files.count(reliability::kSkinImage);
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& message) {
                                return message.rfind("The texture \"skin.png\" of material \"Skin\" could not be "
                                                     "copied.", 0) == 0;
                            }),
              imageRefused ? 1 : 0);
    const int whole = versions.WholeObjects(after);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), std::to_string(whole) + (whole <= 1 ? " object" : " objects") +
                                   " successfully exported.");
}

class FullDiskTest : public ::testing::Test {
protected:
    FullDiskTest() : versions(EarlierChoices(), ExportChoices()) {}

    static ExportChoices EarlierChoices()
    {
        ExportChoices small;
        small.uv = false;
        small.normals = false;
        small.animation = "earlier";
        return small;
    }

    reliability::DemoVersions versions;
};

// A small tmpfs, where the process may mount one.
TEST_F(FullDiskTest, SmallFileSystemKeepsTheEarlierFiles)
{
    TempDir mountPoint;
    const std::string& dir = mountPoint.Path();
    if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    struct Unmount {
        const std::string& dir;
        ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
    } unmount{dir};
    for (const auto& [name, content] : versions.Earlier())
        testing_support::WriteFile(dir + "/" + name, content);
    // Leave less room than the largest new file needs.
    std::string filler(200 * 1024 - 60 * 1024, 'f');
    testing_support::WriteFile(dir + "/filler", filler);

    ExportRun run = ExportDemo(dir);
    ExpectFullDiskLosesNothing(dir, run.messages, versions);

    // With room again, a failed run has left no space taken.
    unlink((dir + "/filler").c_str());
    ExportRun again = ExportDemo(dir);
    EXPECT_EQ(again.messages.back(), "2 objects successfully exported.");
    EXPECT_EQ(reliability::ReadDirectory(dir).files, versions.New());
}

// A file size limit in a child process stands in for a full disk anywhere.
TEST_F(FullDiskTest, FileSizeLimitKeepsTheEarlierFiles)
{
    TempDir out;
    for (const auto& [name, content] : versions.Earlier())
        testing_support::WriteFile(out / name, content);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
        const rlim_t limit = 40 * 1024;  // more than the skeleton, less than Body's mesh
        rlimit fileSize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
        ExportRun run = ExportDemo(out.Path());
        std::string joined;
        for (const std::string& message : run.messages)
            joined += message + '\0';
        ssize_t ignored = write(pipeEnds[1], joined.data(), joined.size());
        (void)ignored;
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the export in the child did not end normally";
    std::vector<std::string> messages;
    for (std::size_t start = 0, end; (end = received.find('\0', start)) != std::string::npos; start = end + 1)
        messages.push_back(received.substr(start, end - start));
    ExpectFullDiskLosesNothing(out.Path(), messages, versions);
}

// ---- Converters that cannot run, fail or hang

class BadConverterTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::WriteFile(scene / "demo.json", std::string(host::DemoSceneText())); }

    std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755)
    {
        std::string path = tools / name;
        testing_support::WriteFile(path, "#!/bin/sh\n" + body + "\n");
        chmod(path.c_str(), mode);
        return path;
    }

    testing_support::ProgramResult Export(const std::string& converter)
    {
        return testing_support::RunUmbrix({scene / "demo.json", "--all", "--converter", converter,
                                           "--converter-timeout", "0.3", "--plugin-home", home.Path(), "-o",
                                           out.Path()});
    }

    testing_support::ScratchRoot scratch;
    TempDir scene, tools, home, out;
};

// The earlier binary files stand beside the XML files; a converter that
// fails, crashes or is stopped, even halfway through writing, leaves them
// as they were, and the run ends with status 3 and one line per file.
TEST_F(BadConverterTest, EveryFileGetsItsConversionErrorAndEarlierBinariesStayWhole)
{
    struct Case {
        const char* name;
        std::string converter;
        const char* reason;  // what the failure line says
    };
    // Each begins to write its output in place of the binary, as
    // OgreXMLConverter does, before it fails.
    const std::string writeHalf = "printf 'half' > \"${1%.xml}\"\n";
    const char* const stopped = "was stopped after the time limit of 0.3 s";
    const std::vector<Case> cases = {
        {"fails", Script("fails", writeHalf + "echo 'Error: broken' >&2; exit 3"),
         "exited with status 3: Error: broken"},
        {"crashes", Script("crashes", writeHalf + "kill -SEGV $$"), "was killed by signal 11"},
        {"hangs", Script("hangs", writeHalf + "sleep 30"), stopped},
        {"hangs in a child", Script("forks", writeHalf + "sleep 30 & wait"), stopped},
    };
    // The program's initial choices: no UV coordinates, no material names.
    ExportChoices programDefaults;
    programDefaults.uv = false;
    programDefaults.material = false;
    std::map<std::string, std::string> expected = CleanDemoFiles(programDefaults);
    for (const char* binary : {"Body.mesh", "Body.skeleton", "Props.mesh"})
        expected[binary] = std::string("earlier binary of ") + binary;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, content] : expected)
            testing_support::WriteFile(out / name, content);
        testing_support::ProgramResult result = Export(c.converter);
        EXPECT_EQ(result.status, 3) << result.err;
        EXPECT_NE(result.out.find(kConversionError + out / "Body.mesh.xml\" to binary mesh."), std::string::npos);
        EXPECT_NE(result.out.find(kConversionError + out / "Body.skeleton.xml\" to binary skeleton."),
                  std::string::npos);
        EXPECT_NE(result.out.find(kConversionError + out / "Props.mesh.xml\" to binary mesh."), std::string::npos);
        for (const char* file : {"Body.mesh.xml", "Body.skeleton.xml", "Props.mesh.xml"})
            EXPECT_NE(result.err.find("umbrix: \"" + out / file + "\": " + fs::path(c.converter).filename().string() +
                                      " " + c.reason + " (log: " + scratch.Path() + "/umbrix-convert-"),
                      std::string::npos)
                << file << " in " << result.err;
        EXPECT_EQ(reliability::ReadDirectory(out.Path()).files, expected);
        EXPECT_EQ(scratch.Kept().size(), 3u);
        for (const std::string& kept : scratch.Kept())
            fs::remove_all(scratch.Path() + "/" + kept);
    }
}

// ---- Preference files that are empty, truncated or huge

std::string LongBytes(LONG value)
{
    std::string bytes(4, '\0');
    auto bits = static_cast<ULONG>(value);
    for (int i = 0; i < 4; ++i) {
        int shift = GeGetByteOrder() == BYTEORDER_INTEL ? 8 * i : 8 * (3 - i);
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((bits >> shift) & 0xff);
    }
    return bytes;
}

std::string PreferenceOf(const std::string& path)
{
    return LongBytes(static_cast<LONG>(path.size() + 1)) + path + std::string(1, '\0');
}

TEST(BadPreferenceTest, UnreadableLocationIsForgottenAndTheExportGoesOn)
{
    const std::string whole = PreferenceOf("/bin/true");
    struct Case {
        const char* name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"count cut short", whole.substr(0, 2)},
        {"text cut short", whole.substr(0, 8)},
        {"zero count", LongBytes(0)},
        {"negative count", LongBytes(-5) + "abc"},
        {"count far beyond the file", LongBytes(0x7fffffff) + "/bin/true"},
        {"huge count, huge file", LongBytes(0x7ffffff0) + std::string(1 << 20, 'p')},
        // Longer than any path the system takes (PATH_MAX is 4096).
        {"a location of 4096 bytes", PreferenceOf("/" + std::string(4095, 'h'))},
        {"a location of 16 MiB", PreferenceOf("/" + std::string(16 << 20, 'h'))},
        {"a FIFO", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home, out;
        if (std::string(c.name) == "a FIFO")
            ASSERT_EQ(mkfifo((home / "preferences.txt").c_str(), 0600), 0);  // no writer: reading it would block
        else
            testing_support::WriteFile(home / "preferences.txt", c.content);
        host::DocumentPtr document = host::MakeDemoDocument();
        ExportChoices choices;
        choices.exportAll = false;
        choices.entry = 1;
        choices.convert = true;
        ExportRun run = reliability::RunExport(document.get(), out / "Body", choices, home.Path());
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), kNoConverter), 1);
        EXPECT_EQ(testing_support::ExportProblems(out / "Body.mesh.xml", out / "Body.skeleton.xml"),
                  std::vector<std::string>{});
    }
}

}  // namespace
