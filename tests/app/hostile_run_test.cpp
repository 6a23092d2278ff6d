// The host program against an attacker and bad luck: links planted in a
// shared folder, the folder itself swapped for a link while the export
// runs, two exports into one folder, set-id bits planted on earlier files,
// signals in the middle of a large export, an import or a copy across file
// systems, a file-size limit, a closed standard output, paths that are
// devices or FIFOs, a transcript in the way of an output and names too
// long to show. Nothing outside the chosen folder changes, nothing partial
// or temporary is left, and every failure is said.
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

const std::string kSmallScene =
    R"({"objects":[{"type":"polygon","name":"Body","points":[[0,0,0],[1,0,0],[0,1,0]],"polygons":[[0,1,2]]}]})";

// `count` triangles named O0, O1, ..., each an object of its own.
std::string ManyObjects(int count)
{
    std::string objects;
    for (int i = 0; i < count; ++i)
        objects += std::string(i == 0 ? "" : ",") + R"({"type":"polygon","name":"O)" + std::to_string(i) +
                   R"(","points":[[0,0,0],[1,0,0],[0,1,0]],"polygons":[[0,1,2]]})";
    return R"({"objects":[)" + objects + "]}";
}

// A converter that first runs `before` (a shell command), then writes NAME
// for NAME.xml as OgreXMLConverter does.
std::string Converter(const TempDir& dir, const std::string& before)
{
    const std::string path = dir / "converter";
    WriteFile(path, "#!/bin/sh\n" + before + "\nprintf 'binary of %s\\n' \"$1\" > \"${1%.xml}\"\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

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
    WriteFile(root / "scene.json", kSmallScene);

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

TEST(HostileRunTest, LinkPlantedAtTheTranscriptsNameIsReplacedNotFollowed)
{
    for (const char* target : {"victim.txt", "created.txt"}) {
        SCOPED_TRACE(target);
        TempDir root;
        const std::string shared = root / "shared", outside = root / "outside";
        fs::create_directories(shared);
        fs::create_directories(outside);
        WriteFile(outside + "/victim.txt", "victim");
        const std::string transcript = shared + "/transcript.jsonl";
        fs::create_symlink(std::string("../outside/") + target, transcript);
        WriteFile(root / "scene.json", kSmallScene);

        testing_support::ProgramResult run = testing_support::RunUmbrix(
            {root / "scene.json", "--all", "--no-convert", "-o", shared, "--transcript", transcript});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Entries(outside), std::set<std::string>{"victim.txt"});
        EXPECT_EQ(ReadFile(outside + "/victim.txt"), "victim");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(transcript)));
        EXPECT_NE(ReadFile(transcript).find(R"({"event":"result")"), std::string::npos);
    }
}

// The output folder is moved away and a link to another folder put in its
// place while the export runs: the rest of the run's files still go where
// the first went, and no preview is made through the link.
TEST(HostileRunTest, FolderSwappedForALinkInTheMiddleOfAnExportSendsNothingElsewhere)
{
    TempDir root, tools;
    constexpr int kObjects = 20;
    const std::string out = root / "out", moved = root / "moved", elsewhere = root / "elsewhere";
    fs::create_directories(out);
    fs::create_directories(elsewhere);
    WriteFile(root / "many.json", ManyObjects(kObjects));
    BackgroundProgram program(UmbrixCommand({root / "many.json", "--all", "--converter", Converter(tools, "sleep 0.1"),
                                             "--plugin-home", root / "home", "--preview", "-o", out}));
    ASSERT_TRUE(program.WaitUntil([&] { return fs::exists(out + "/O0.mesh"); })) << program.Wait().err;
    fs::rename(out, moved);
    fs::create_directory_symlink("elsewhere", out);
    BackgroundProgram::Ending ending = program.Wait();

    EXPECT_EQ(ending.status, 0) << ending.err;
    EXPECT_TRUE(Entries(elsewhere).empty());
    EXPECT_EQ(Entries(moved).size(), 2u * kObjects);
    EXPECT_NE(ending.err.find("umbrix: no preview of " + out + "/O0.mesh: its folder is no longer the one the "
                              "export wrote into"),
              std::string::npos)
        << ending.err;
}

// A second export into a folder waits for the first, saying whose run it
// waits for, and gives up with status 2 after --lock-timeout; the lock of
// a run that dies goes with it.
TEST(HostileRunTest, TwoExportsIntoOneFolderTakeTurns)
{
    TempDir root, tools;
    const std::string out = root / "out";
    fs::create_directories(out);
    WriteFile(root / "many.json", ManyObjects(5));
    const std::string converter = Converter(tools, "sleep 0.5");
    auto command = [&](const std::string& transcript, std::vector<std::string> more) {
        std::vector<std::string> args{root / "many.json", "--all", "--converter", converter, "--plugin-home",
                                      root / "home", "-o", out, "--transcript", transcript};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::string selected = R"({"event":"select")";

    BackgroundProgram first(UmbrixCommand(command(root / "first.jsonl", {})));
    ASSERT_TRUE(first.WaitForText(root / "first.jsonl", selected)) << first.Wait().err;
    const std::string holder = "the run of process " + std::to_string(first.Pid()) + " (umbrix, started ";
    testing_support::ProgramResult impatient =
        testing_support::RunUmbrix(command(root / "impatient.jsonl", {"--lock-timeout", "0.2"}));
    BackgroundProgram second(UmbrixCommand(command(root / "second.jsonl", {})));
    BackgroundProgram::Ending firstEnding = first.Wait();
    BackgroundProgram::Ending secondEnding = second.Wait();

    EXPECT_EQ(impatient.status, 2);
    EXPECT_NE(impatient.err.find("umbrix: waiting for " + holder), std::string::npos) << impatient.err;
    EXPECT_NE(impatient.err.find("umbrix: \"" + out + "\" is still in use by " + holder), std::string::npos)
        << impatient.err;
    EXPECT_NE(impatient.err.find("after 0.2 s; nothing was exported"), std::string::npos) << impatient.err;
    EXPECT_EQ(firstEnding.status, 0) << firstEnding.err;
    EXPECT_EQ(secondEnding.status, 0) << secondEnding.err;
    EXPECT_NE(secondEnding.err.find("umbrix: waiting for " + holder), std::string::npos) << secondEnding.err;
    EXPECT_EQ(Entries(out).size(), 10u);

    BackgroundProgram killed(UmbrixCommand(command(root / "killed.jsonl", {})));
    ASSERT_TRUE(killed.WaitForText(root / "killed.jsonl", selected)) << killed.Wait().err;
    killed.Signal(SIGKILL);
    killed.Wait();
    testing_support::ProgramResult next =
        testing_support::RunUmbrix(command(root / "next.jsonl", {"--lock-timeout", "0"}));
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err.find("waiting"), std::string::npos) << next.err;
}

// Set-user, set-group and sticky bits planted on the earlier files do not
// pass to the new ones; the other permission bits may.
TEST(HostileRunTest, PlantedSetIdBitsDoNotSurviveAReplace)
{
    TempDir out, tools;
    const std::vector<std::string> planted = {"Body.mesh.xml", "Body.mesh", "Body.skeleton.xml", "Body.skeleton",
                                              "transcript.jsonl"};
    for (const std::string& name : planted) {
        WriteFile(out / name, "earlier");
        ASSERT_EQ(chmod((out / name).c_str(), 06777), 0);
    }
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {"--object", "Body", "--material", "--converter", Converter(tools, ""), "--plugin-home", tools / "home", "-o",
         out.Path(), "--transcript", out / "transcript.jsonl"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& name : Entries(out.Path())) {
        SCOPED_TRACE(name);
        struct stat info {};
        ASSERT_EQ(stat((out / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07000, 0u);
        EXPECT_NE(ReadFile(out / name), "earlier");
    }
}

// SIGTERM and SIGHUP while an import runs, and SIGTERM while a converter
// writes its output in its scratch folder beside the file: the document's
// image folder and the scratch folder with what is in it all go. (The copy
// into a folder on another file system, where the scratch folder lies
// below $TMPDIR, is the launcher's test's.)
TEST(HostileRunTest, TerminationLeavesNoTemporaryFolderOrCopy)
{
    testing_support::ScratchRoot scratch;
    // The host's own folders there: a document's images, a conversion's scratch.
    auto leftInScratch = [&] {
        std::set<std::string> left;
        for (const std::string& name : Entries(scratch.Path()))
            if (name.rfind("umbrix-document-", 0) == 0 || name.rfind("umbrix-convert-", 0) == 0)
                left.insert(name);
        return left;
    };
    const std::string slowImport = std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/slow_textured.gltf";
    for (int number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        TempDir out;
        BackgroundProgram program(
            UmbrixCommand({slowImport, "--all", "--max-samples", "1000000000", "--no-convert", "-o", out.Path()}));
        // The image is written out before the import's long sampling.
        ASSERT_TRUE(program.WaitUntil([&] {
            for (const std::string& folder : leftInScratch())
                if (!Entries(scratch.Path() + "/" + folder).empty())
                    return true;
            return false;
        })) << program.Wait().err;
        program.Signal(number);
        EXPECT_EQ(program.Wait().signal, number);
        EXPECT_TRUE(leftInScratch().empty());
    }

    // A converter halfway through a large output in its scratch folder,
    // which lies beside the file: the folder goes, the earlier binary stays.
    TempDir tools, scenes, out;
    WriteFile(out / "Body.mesh", "earlier binary");
    WriteFile(scenes / "scene.json", kSmallScene);
    constexpr std::uintmax_t kWrittenBytes = 64 << 20;
    const std::string large = Converter(tools, "head -c 536870912 /dev/zero > \"${1%.xml}\"; exit 0");
    BackgroundProgram program(UmbrixCommand(
        {scenes / "scene.json", "--all", "--converter", large, "--plugin-home", tools / "home", "-o", out.Path()}));
    ASSERT_TRUE(program.WaitUntil([&] {
        for (const std::string& name : Entries(out.Path())) {
            std::error_code missing;
            if (name.rfind(".umbrix-convert-", 0) == 0 &&
                fs::file_size(out / (name + "/Body.mesh"), missing) >= kWrittenBytes && !missing)
                return true;
        }
        return false;
    })) << program.Wait().err;
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait().signal, SIGTERM);
    EXPECT_EQ(Entries(out.Path()), (std::set<std::string>{"Body.mesh", "Body.mesh.xml"}));
    EXPECT_EQ(ReadFile(out / "Body.mesh"), "earlier binary");
    EXPECT_TRUE(leftInScratch().empty());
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
    WriteFile(scene, kSmallScene);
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
        EXPECT_EQ(ReadFile(scene), kSmallScene);
    }
    EXPECT_FALSE(fs::exists("/dev/null.mesh.xml"));
}

TEST(HostileRunTest, ExportDoesNotReplaceTheTranscript)
{
    TempDir folder, output;
    WriteFile(folder / "scene.json", kSmallScene);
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
