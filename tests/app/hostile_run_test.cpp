// The host program against an attacker and bad luck: a link planted in a
// shared folder, signals in the middle of a large export, a file-size
// limit, a closed standard output, paths that are devices or FIFOs, a
// transcript in the way of an output and names too long to show. Nothing
// outside the chosen folder changes, nothing partial is left, and every
// failure is said.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "background_program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BackgroundProgram;
using testing_support::BackgroundSetup;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::UmbrixCommand;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr int kInterruptedStatus = 128 + SIGINT;

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// One polygon object "Body" of `columns` x `rows` quads, each as two triangles.
std::string GridScene(int columns, int rows)
{
    std::string scene = R"({"objects":[{"type":"polygon","name":"Body","points":[)";
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= columns; ++x)
            scene += (x + y == 0 ? "[" : ",[") + std::to_string(x) + "," + std::to_string(y) + ",0]";
    scene += R"(],"polygons":[)";
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const int a = y * (columns + 1) + x, b = a + 1, c = b + columns + 1, d = a + columns + 1;
            const std::string sa = std::to_string(a), sb = std::to_string(b), sc = std::to_string(c),
                              sd = std::to_string(d);
            scene += (x + y == 0 ? "[" : ",[") + sa + "," + sb + "," + sc + "],[" + sa + "," + sc + "," + sd + "]";
        }
    return scene + "]}]}";
}

const std::string SMALL_SCENE =
    R"({"objects":[{"type":"polygon","name":"Body","points":[[0,0,0],[1,0,0],[0,1,0]],"polygons":[[0,1,2]]}]})";

TEST(HostileRunTest, LinkPlantedInASharedFolderIsReplacedNotFollowed)
{
    TempDir root;
    const std::string shared = root / "shared", outside = root / "outside";
    fs::create_directories(shared);
    fs::create_directories(outside);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);  // sticky and writable by all, as /tmp
    WriteFile(outside + "/victim.txt", "victim");
    const std::string planted = shared + "/Body.mesh.xml";
    fs::create_symlink("../outside/victim.txt", planted);
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);  // planted by another user
    }
    WriteFile(root / "scene.json", SMALL_SCENE);

    testing_support::ProgramResult run =
        testing_support::RunUmbrix({root / "scene.json", "--all", "--no-convert", "-o", shared});
    EXPECT_EQ(ReadFile(outside + "/victim.txt"), "victim");
    EXPECT_EQ(Entries(outside), std::set<std::string>{"victim.txt"});
    EXPECT_EQ(Entries(shared), std::set<std::string>{"Body.mesh.xml"});
    if (geteuid() == 0) {
        // Root may replace another user's entry in a sticky folder: the link
        // is gone, a regular file in its place.
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));
        EXPECT_NE(ReadFile(planted).find("<mesh>"), std::string::npos);
    } else {
        // Anyone else may not: the export says so and the link stays.
        EXPECT_NE(run.out.find("Cannot write \"" + planted + "\""), std::string::npos) << run.out;
        EXPECT_TRUE(fs::is_symlink(planted));
    }
}

TEST(HostileRunTest, SignalInTheMiddleOfAMillionTriangleExportLeavesNothing)
{
    TempDir scenes;
    const std::string scene = scenes / "grid.json";
    WriteFile(scene, GridScene(1000, 500));  // 1 000 000 triangles
    constexpr unsigned long long kMiddleBytes = 16 << 20;  // of a mesh file of about 100 MB
    const struct {
        int number;
        bool endsBySignal;
    } cases[] = {{SIGINT, false}, {SIGTERM, true}, {SIGHUP, true}, {SIGKILL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.number));
        TempDir output;
        BackgroundProgram program(UmbrixCommand({scene, "--all", "--no-convert", "-o", output.Path()}));
        ASSERT_TRUE(program.WaitForFileOpenIn(output.Path(), kMiddleBytes)) << program.Wait().err;
        program.Signal(c.number);
        BackgroundProgram::Ending ending = program.Wait();
        if (c.endsBySignal) {
            EXPECT_EQ(ending.signal, c.number);
        } else {
            EXPECT_EQ(ending.status, kInterruptedStatus) << ending.err;
            EXPECT_NE(ending.out.find("Cannot write \"" + output / "Body.mesh.xml" + "\": interrupted"),
                      std::string::npos)
                << ending.out;
            EXPECT_NE(ending.err.find("umbrix: interrupted"), std::string::npos) << ending.err;
        }
        EXPECT_TRUE(Entries(output.Path()).empty());
    }
}

// A skinned triangle with a chain of `bones` bones, each turning over
// `seconds` at 30 frames per second.
std::string LongSkeletonScene(int bones, int seconds)
{
    std::string chain;
    for (int i = bones - 1; i >= 0; --i) {
        const std::string name = "B" + std::to_string(i);
        chain = R"({"type":"bone","name":")" + name + R"(","position":[0,0,1],
            "tags":[{"type":"restriction","names":["W"]}],
            "tracks":{"rotation":[{"frame":0,"value":[0,0,0]},{"frame":)" + std::to_string(30 * seconds) +
                R"(,"value":[0,0,3]}]})" + (chain.empty() ? "" : R"(,"children":[)" + chain + "]") + "}";
    }
    return R"({"fps":30,"length":)" + std::to_string(seconds) + R"(,"objects":[{"type":"polygon","name":"Body",
        "points":[[0,0,0],[1,0,0],[0,1,0]],"polygons":[[0,1,2]],
        "tags":[{"type":"vertexmap","name":"W","values":[1,1,1]}],"children":[)" + chain + "]}]}";
}

TEST(HostileRunTest, CtrlCStopsALongSkeletonAndKeepsTheFinishedMesh)
{
    TempDir scenes, output;
    WriteFile(scenes / "long.json", LongSkeletonScene(20, 1000));  // 30 001 frames of 20 bones
    constexpr unsigned long long kUnderWayBytes = 4 << 20;        // only the skeleton grows this large
    BackgroundProgram program(UmbrixCommand({scenes / "long.json", "--all", "--no-convert", "-o", output.Path()}));
    ASSERT_TRUE(program.WaitForFileOpenIn(output.Path(), kUnderWayBytes)) << program.Wait().err;
    program.Signal(SIGINT);
    BackgroundProgram::Ending ending = program.Wait();
    EXPECT_EQ(ending.status, kInterruptedStatus) << ending.err;
    const std::string skeleton = output / "Body.skeleton.xml";
    EXPECT_TRUE(ending.out.find("Cannot write \"" + skeleton + "\": interrupted") != std::string::npos ||
                ending.out.find("Export interrupted: \"" + skeleton + "\" was not written.") != std::string::npos)
        << ending.out;
    EXPECT_EQ(Entries(output.Path()), std::set<std::string>{"Body.mesh.xml"});
}

TEST(HostileRunTest, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram)
{
    TempDir scenes, output;
    WriteFile(scenes / "grid.json", GridScene(100, 100));  // a mesh file of about 2 MB
    BackgroundSetup limited;
    limited.fileSizeLimit = 1 << 20;
    BackgroundProgram program(UmbrixCommand({scenes / "grid.json", "--all", "--no-convert", "-o", output.Path()}),
                              limited);
    BackgroundProgram::Ending ending = program.Wait();
    EXPECT_EQ(ending.signal, 0);
    EXPECT_NE(ending.out.find("Cannot write \"" + output / "Body.mesh.xml" + "\": File too large"), std::string::npos)
        << ending.out << ending.err;
    EXPECT_TRUE(Entries(output.Path()).empty());
}

TEST(HostileRunTest, ClosedStandardOutputIsSaidAndTheExportCompletes)
{
    TempDir expected, output;
    testing_support::ProgramResult normal =
        testing_support::RunUmbrix({"--all", "--no-convert", "-o", expected.Path()});
    ASSERT_EQ(normal.status, 0) << normal.err;
    BackgroundSetup closed;
    closed.stdoutClosed = true;
    BackgroundProgram program(UmbrixCommand({"--all", "--no-convert", "-o", output.Path()}), closed);
    BackgroundProgram::Ending ending = program.Wait();
    EXPECT_EQ(ending.status, 3);
    EXPECT_NE(ending.err.find("umbrix: \"standard output\": could not be written: Broken pipe"), std::string::npos)
        << ending.err;
    // Every file of the demo document, skeletons after their meshes included.
    EXPECT_EQ(Entries(output.Path()), Entries(expected.Path()));
}

// Paths that must not be taken as what they name: the program refuses them
// with status 2 before anything is written.
TEST(HostileRunTest, PathsThatAreNotWhatTheySeemAreRefused)
{
    TempDir folder, output;
    const std::string scene = folder / "scene.json";
    WriteFile(scene, SMALL_SCENE);
    fs::create_symlink("/dev/zero", folder / "zero.json");
    ASSERT_EQ(mkfifo((folder / "fifo.jsonl").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"a scene linked to a device", {folder / "zero.json", "--all"},
         "umbrix: cannot load the scene: " + folder / "zero.json" + ": cannot read the file (not a regular file or a pipe)"},
        {"an import from a device", {"/dev/zero", "--all"}, "umbrix: cannot load the scene: /dev/zero: not a regular file"},
        {"a transcript that is a FIFO", {scene, "--all", "--transcript", folder / "fifo.jsonl"},
         "umbrix: cannot write the transcript \"" + folder / "fifo.jsonl" + "\": not a regular file"},
        {"a transcript that is the scene", {scene, "--all", "--transcript", scene},
         "umbrix: cannot write the transcript \"" + scene + "\": it is the scene"},
        {"-o at a device", {scene, "--object", "Body", "-o", "/dev/null"},
         "umbrix: -o: \"/dev/null\" is neither a regular file nor a directory; nothing was exported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "-o") == args.end()) {
            args.push_back("-o");
            args.push_back(output.Path());
        }
        args.push_back("--no-convert");
        testing_support::ProgramResult run = testing_support::RunUmbrix(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(Entries(output.Path()).empty());
        EXPECT_EQ(ReadFile(scene), SMALL_SCENE);
    }
    EXPECT_FALSE(fs::exists("/dev/null.mesh.xml"));
}

TEST(HostileRunTest, ExportDoesNotReplaceTheTranscript)
{
    TempDir folder, output;
    WriteFile(folder / "scene.json", SMALL_SCENE);
    const std::string transcript = output / "Body.mesh.xml";
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {folder / "scene.json", "--all", "--no-convert", "-o", output.Path(), "--transcript", transcript});
    EXPECT_NE(run.out.find("Cannot write \"" + transcript + "\": it is the transcript of this run"), std::string::npos)
        << run.out;
    EXPECT_NE(ReadFile(transcript).find(R"({"event":"result")"), std::string::npos);
}

// A name of 100 000 bytes fills no screen: shown shortened, kept whole in
// the transcript.
TEST(HostileRunTest, HugeNamesAreShortenedForDisplayOnly)
{
    TempDir folder, output;
    const std::string name(100000, 'N');
    WriteFile(folder / "scene.json", R"({"objects":[{"type":"polygon","name":")" + name +
                                         R"(","points":[[0,0,0],[1,0,0],[0,1,0]],"polygons":[[0,1,2]]}]})");
    testing_support::ProgramResult run = testing_support::RunUmbrix({folder / "scene.json", "--all", "--no-convert",
                                                                     "-o", output.Path(), "--transcript",
                                                                     folder / "transcript.jsonl"});
    // The file name is too long for the file system: the host says so.
    EXPECT_NE(run.out.find("bytes left out]"), std::string::npos) << run.out.substr(0, 2000);
    for (const std::string& line : {run.out, run.err})
        EXPECT_EQ(line.find(name), std::string::npos);
    EXPECT_NE(ReadFile(folder / "transcript.jsonl").find(name), std::string::npos);
}

}  // namespace
