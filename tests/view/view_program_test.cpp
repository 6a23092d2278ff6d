// umbrix-view as a program: its errors and exit statuses, where the sheet
// and OGRE's log go, a crash of OGRE reported as the mesh's fault, and the
// Xvfb it starts and always ends, leaving nothing in the temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "display_session.h"
#include "view_result.h"
#include "view_support.h"

// Runs the viewer as a child process and judges it from outside: its exit status, its output, the
// files it leaves and whether its Xvfb is gone. The server's process id is known only from the
// --verbose report, so a test that asks after the server has to pass that option. A ScratchRoot is
// made before the run whose leftovers LeftIn then looks for. The tests go through RunView, except
// that the interrupted run is spawned by hand, because a signal has to reach it while it is still
// working; environ, which POSIX leaves to the program to declare, passes it this process's
// environment.
extern char** environ;

namespace {

using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::ScratchRoot;
using testing_support::TempDir;
using testing_support::WriteFile;
using namespace view_support;

const std::string kSmall = "64";
// An upper limit, spent in full only when a process does not end; EndsSoon returns as soon as it
// is gone.
constexpr auto kEndWait = std::chrono::seconds(10);

// No script here defines the material Anything, so a run on this mesh alone reports it missing.
// The skeleton brings one animation, Lift, which makes Walk a name the mesh does not have.
std::string LiftedMesh(const TempDir& dir)
{
    MeshShape shape;
    shape.quads[0].material = "Anything";
    shape.skeleton = true;
    return WriteMesh(dir.Path(), "Lifted", shape);
}

// Makes the binary skeleton name a parent bone it does not have, which
// OGRE's reader takes on trust (and dies of): the parent handle of its
// bone-parent chunk (id 0x3000, 10 bytes long: the child's handle, then
// the parent's).
void CorruptBoneParent(const std::string& skeleton)
{
    // The length 6 is needed because the bytes include zeros: without it the string would end at
    // its first byte. Both numbers are little-endian, the id as 00 30 and the size as 0a 00 00 00.
    const std::string kBoneParentChunk("\x00\x30\x0a\x00\x00\x00", 6);
    std::string bytes = ReadFile(skeleton);
    std::size_t at = bytes.find(kBoneParentChunk);
    ASSERT_NE(at, std::string::npos) << "no bone-parent chunk in " << skeleton;
    // After the 6 header bytes come 2 for the child's handle, so the parent's are at + 2 and + 3.
    // They become 0x7f7f, or 32639, far beyond the bones of this skeleton.
    bytes[at + kBoneParentChunk.size() + 2] = bytes[at + kBoneParentChunk.size() + 3] = '\x7f';
    WriteFile(skeleton, bytes);
}

// The Xvfb process a --verbose run reports, or 0.
pid_t ReportedServer(const std::string& err)
{
    const std::string started = "umbrix-view: started Xvfb on display :", process = "(process ";
    std::size_t line = err.find(started);
    // The second search starts at the line found, so an earlier "(process " is not taken; when the
    // first finds nothing, npos is passed on and the result is 0.
    std::size_t at = line == std::string::npos ? line : err.find(process, line);
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::atol(err.c_str() + at + process.size()));
}

// Gone, or a zombie nobody has reaped yet (an orphan's new parent may be slow).
bool ProcessGone(pid_t process)
{
    // Signal 0 delivers nothing and only asks whether the process exists. Other errors, such as a
    // lack of permission, do not mean it is gone.
    if (kill(process, 0) != 0 && errno == ESRCH)
        return true;
    std::string stat = ReadFile("/proc/" + std::to_string(process) + "/stat");
    // The command name stands in parentheses and may hold a ')' itself, so the last one is sought.
    // In "812 (Xvfb) Z 1" it is at index 9 and the state letter at 11.
    std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'Z';
}

bool EndsSoon(pid_t process)
{
    auto deadline = std::chrono::steady_clock::now() + kEndWait;
    while (!ProcessGone(process) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks once more, so that a process that ended during the last sleep still counts.
    return ProcessGone(process);
}

// Names the first entry of the folder, or "" when it is empty.
std::string LeftIn(const std::string& folder)
{
    std::error_code ignored;
    // With an error code the constructor does not throw; a folder that cannot be opened gives the
    // end iterator and so reads as empty.
    std::filesystem::directory_iterator entries(folder, ignored);
    return entries == std::filesystem::directory_iterator() ? "" : entries->path().filename().string();
}

TEST(ViewProgram, RefusesWhatItCannotUseWithTheReasonAndStatus2)
{
    TempDir dir;
    WriteFile(dir / "text.mesh", "not a mesh at all\n");
    WriteFile(dir / "empty.mesh", "");
    // A byte order mark and spaces come before the first tag, so the XML has to be recognised past
    // them, under a name that ends in .mesh.
    WriteFile(dir / "xml.mesh", "\xef\xbb\xbf  <mesh><submeshes/></mesh>\n");
    std::filesystem::create_directory(dir / "folder.mesh");
    // A mesh that loads, so in the cases that use it the refusal comes from the arguments.
    std::string lifted = LiftedMesh(dir);
    const std::string takes = ": umbrix-view takes one binary OGRE mesh, a NAME.mesh file";
    const std::string xml = " is OGRE XML: umbrix-view takes the binary mesh that OgreXMLConverter makes of it";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "which mesh?"},
        {{dir / "missing.mesh"}, "cannot load " + (dir / "missing.mesh") + ": no such file"},
        {{dir / "folder.mesh"}, (dir / "folder.mesh") + " is a folder" + takes},
        {{dir.Path()}, dir.Path() + " is a folder" + takes},
        {{dir / "Lifted.mesh.xml"},
         (dir / "Lifted.mesh.xml") + xml + " (OgreXMLConverter " + (dir / "Lifted.mesh.xml") + " writes " + lifted + ")"},
        {{dir / "xml.mesh"}, (dir / "xml.mesh") + xml},
        {{"/dev/null"}, "cannot load /dev/null: not a file"},
        {{dir / "text.mesh"}, "cannot load " + (dir / "text.mesh") + ": Header chunk didn't match either endian"},
        {{dir / "empty.mesh"}, "cannot load " + (dir / "empty.mesh") + ": "},
        {{lifted, "--animation", "Walk"}, lifted + ": no animation Walk (the mesh has Lift)"},
        {{lifted, "--frames", "many"}, "--frames takes a number from 0 to 63, not 'many'"},
        {{lifted, "--frames", "64"}, "--frames takes a number from 0 to 63"},
        {{lifted, "--size", "8"}, "--size takes a number of pixels from 64 to 2048, not '8'"},
        {{lifted, "--size"}, "--size needs a value"},
        {{lifted, "--fps", "0"}, "--fps takes a number of frames per second from 1 to 1000, not '0'"},
        {{lifted, "--colour"}, "unknown option --colour"},
        {{lifted, lifted}, "one mesh or scene at a time"},
    };
    for (const Case& each : cases) {
        ProgramResult run = RunView(each.args);
        std::string shown;
        for (const std::string& arg : each.args)
            shown += " " + arg;
        EXPECT_EQ(run.status, view::kExitBadInput) << shown << "\n" << run.err;
        // Looks for the message as a part of standard error, so a case may give only its
        // beginning, as the one for empty.mesh does.
        EXPECT_NE(run.err.find("umbrix-view: " + each.message), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
    EXPECT_FALSE(testing_support::FileExists(dir / "Lifted.png")) << "a refused run wrote a sheet";
}

TEST(ViewProgram, OgresCrashOnAMeshIsStatus2WithTheSignalAndOgresLastLogLine)
{
    TempDir dir;
    ScratchRoot temporary;
    std::string mesh = LiftedMesh(dir);
    CorruptBoneParent(dir / "Lifted.skeleton");
    ProgramResult run = RunView({mesh, "--size", kSmall, "--verbose"});
    EXPECT_EQ(run.status, view::kExitBadInput) << run.err;
    EXPECT_NE(run.err.find("umbrix-view: cannot show " + mesh + ": OGRE crashed on it (signal "), std::string::npos)
        << run.err;
    // The newline right after the skeleton's name pins this as the whole last log line, which
    // places the crash in the skeleton's loading and not in a later step.
    EXPECT_NE(run.err.find("; OGRE's last log line: Skeleton: Loading Lifted.skeleton\n"), std::string::npos)
        << run.err;
    pid_t server = ReportedServer(run.err);
    // Must stop the test on 0: kill(0, 0) asks about this process's own group, and the check below
    // would say nothing about Xvfb.
    ASSERT_GT(server, 0) << run.err;
    // Asked once, without EndsSoon: after a crash of OGRE the server has to be gone by the time
    // the viewer itself exits.
    EXPECT_TRUE(ProcessGone(server)) << "Xvfb " << server << " outlived the run";
    EXPECT_EQ(LeftIn(temporary.Path()), "") << "left in the temporary folder";
    EXPECT_FALSE(testing_support::FileExists(dir / "Lifted.png"));
}

TEST(ViewProgram, WillNotWriteTheSheetOverATextureOfTheFoldersMaterials)
{
    TempDir dir;
    // Lifted.png is where the sheet of Lifted.mesh goes by default, hence the clash.
    std::string mesh = LiftedMesh(dir), texture = dir / "Lifted.png";
    WriteFile(texture, "the artist's texture");
    WriteFile(dir / "skin.material", "material Anything\n{\n technique\n {\n  pass\n  {\n   texture_unit\n   {\n"
                                     "    texture Lifted.png\n   }\n  }\n }\n}\n");
    ProgramResult run = RunView({mesh, "--size", kSmall});
    EXPECT_EQ(run.status, view::kExitBadInput);
    EXPECT_NE(run.err.find("umbrix-view: will not write the sheet over " + texture +
                           ": material Anything uses it as a texture"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile(texture), "the artist's texture");
    // The same mesh and material pass once the sheet has another path, so the refusal was about
    // the output file alone.
    ProgramResult elsewhere = RunView({mesh, "--size", kSmall, "-o", dir / "sheet.png"});
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
}

TEST(ViewProgram, WritesTheSheetBesideTheMeshAndNothingInTheCurrentFolder)
{
    TempDir dir, current;
    ScratchRoot temporary;
    std::string mesh = LiftedMesh(dir);
    ProgramResult run = RunView({mesh, "--size", kSmall, "--frames", "2"}, current.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    // Compares the whole output, so an extra line fails too. The 3 pictures are the bind pose and
    // the 2 frames asked for.
    EXPECT_EQ(run.out, "wrote " + (dir / "Lifted.png") +
                           ": 3 pictures, animation Lift\nmissing material Anything (drawn in magenta)\n");
    EXPECT_EQ(run.err, "") << "OGRE's log reached the terminal";
    EXPECT_GT(ReadPng(dir / "Lifted.png").width, 0);
    EXPECT_TRUE(std::filesystem::is_empty(current.Path())) << "a log or picture landed in the current folder";
    EXPECT_EQ(LeftIn(temporary.Path()), "") << "left in the temporary folder";
    // The dot at the end of the name sought lets the sheet itself pass and catches names that
    // continue after it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("Lifted.png."), std::string::npos)
            << "a temporary file was left: " << entry.path();
}

TEST(ViewProgram, VerboseShowsOgresLogAndTheXvfbItStartedAndEnded)
{
    TempDir dir;
    ProgramResult run = RunView({LiftedMesh(dir), "--size", kSmall, "--verbose"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("OGRE: "), std::string::npos);
    pid_t server = ReportedServer(run.err);
    ASSERT_GT(server, 0) << run.err;
    EXPECT_TRUE(ProcessGone(server)) << "Xvfb " << server << " outlived the run";
}

// OGRE 1.12's work queue can lose the wake-up of a thread of its own that
// is still starting when OGRE ends, and then waits for it forever; a mesh
// refused at once ended OGRE just so. Each such thread logs its start.
TEST(ViewProgram, OgreRunsNoWorkQueueThreadsWhoseEndCouldHang)
{
    TempDir dir;
    WriteFile(dir / "text.mesh", "not a mesh at all\n");
    ProgramResult run = RunView({dir / "text.mesh", "--verbose"});
    EXPECT_EQ(run.status, view::kExitBadInput) << run.err;
    // Shows that the log did reach standard error; without this, finding no thread line in it
    // would prove nothing.
    EXPECT_NE(run.err.find("OGRE: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("WorkerFunc - thread"), std::string::npos) << run.err;
}

TEST(ViewProgram, EndsItsXvfbWhenTheMeshIsRefused)
{
    TempDir dir;
    // The mesh has no animation Walk, so the run is refused after its server has started, which
    // the report below confirms.
    ProgramResult run = RunView({LiftedMesh(dir), "--animation", "Walk", "--verbose"});
    EXPECT_EQ(run.status, view::kExitBadInput);
    pid_t server = ReportedServer(run.err);
    ASSERT_GT(server, 0) << run.err;
    EXPECT_TRUE(ProcessGone(server));
}

// Interrupted (SIGTERM) or killed outright (SIGKILL) as soon as its server
// runs, while OGRE starts: the server ends, nothing is left in the
// temporary folder and no sheet is written.
TEST(ViewProgram, EndsItsXvfbAndLeavesNothingWhenItIsInterruptedOrKilled)
{
    // SIGTERM can be handled, SIGKILL cannot: in the second round the viewer gets no chance to
    // clean up after itself, yet the same results are expected.
    for (int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        ScratchRoot temporary;
        // The error file lies in the mesh's folder, outside the temporary one, so LeftIn does not
        // count it.
        std::string mesh = LiftedMesh(dir), errPath = dir / "stderr";
        std::vector<std::string> argv{UMBRIX_VIEW_PROGRAM, mesh, "--verbose", "--size", kSmall};
        std::vector<char*> args;
        for (std::string& arg : argv)
            args.push_back(arg.data());
        // posix_spawn reads the arguments up to a null pointer. The pointers lead into the strings
        // of argv, which must not change from here on.
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // A file can be read while the viewer still runs, which is how the loop below learns of
        // the server.
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t view = 0;
        ASSERT_EQ(posix_spawn(&view, args[0], &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        pid_t server = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every millisecond so that the signal comes soon after the server's start; a server
        // still 0 after 20 seconds means none was reported.
        while (!server && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            server = ReportedServer(ReadFile(errPath));
        }
        // Sent even when no server was reported, and the child is reaped before the assertion on
        // it, so a failing test does not leave a viewer running.
        kill(view, signal);
        int status = 0;
        waitpid(view, &status, 0);
        ASSERT_GT(server, 0) << ReadFile(errPath);
        // The viewer has to die of the signal itself: one that caught SIGTERM and then called exit
        // would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "it ended before the signal came";
        // Allows some time, since the server may end a little later than a viewer that was killed.
        EXPECT_TRUE(EndsSoon(server)) << "Xvfb " << server << " outlived the run";
        EXPECT_EQ(LeftIn(temporary.Path()), "") << "left in the temporary folder";
        EXPECT_FALSE(testing_support::FileExists(dir / "Lifted.png"));
    }
}

TEST(ViewProgram, RendersOnTheDisplayItIsGiven)
{
    TempDir dir;
    std::string mesh = LiftedMesh(dir), error;
    std::unique_ptr<view::DisplaySession> display = view::DisplaySession::Open(false, &error);
    ASSERT_TRUE(display) << error;
    // The session has to have started a server of its own, and it stays open until the test ends,
    // so the display lasts through the run.
    ASSERT_GT(display->ServerProcess(), 0);
    ProgramResult run = RunView({mesh, "--size", kSmall, "--verbose"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Here 0 is the wanted answer, and it means something only because --verbose would have
    // reported a server.
    EXPECT_EQ(ReportedServer(run.err), 0) << "it started a server of its own beside DISPLAY " << display->Name();
    EXPECT_GT(ReadPng(dir / "Lifted.png").width, 0);
}

}  // namespace
