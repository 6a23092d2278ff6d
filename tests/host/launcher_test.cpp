// The program launcher: a real process without a shell, run on the file
// linked into a scratch folder beside it (else on a copy below $TMPDIR);
// what it wrote replaces the files beside the
// original only when the run succeeded and the output is whole; failures
// noted with the program's own error line and its kept log; the time limit
// and the end of the program's whole process group; progress.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "c4d_general.h"
#include "fault_injection.h"
#include "host_ui.h"
#include "launcher.h"
#include "signal_handling.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::ScratchRoot;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::WriteFile;

Filename NameOf(const std::string& path)
{
    return Filename(String::FromUtf8(path));
}

std::string WriteScript(const TempDir& dir, const std::string& name, const std::string& body)
{
    std::string path = dir / name;
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

class LaunchRecorder : public host::EventListener {
public:
    LaunchRecorder() : previous_(host::SetEventListener(this)) {}
    ~LaunchRecorder() override { host::SetEventListener(previous_); }

    struct Launch {
        std::string program, argument;
        bool ok;
    };
    std::vector<Launch> launches;
    std::vector<host::HostFailure> failures;

    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string& program, const std::string& argument, bool ok) override
    {
        launches.push_back({program, argument, ok});
    }
    void OnResult(LONG) override {}
    void OnFailure(const host::HostFailure& failure) override { failures.push_back(failure); }

private:
    host::EventListener* previous_;
};

class ProgressUi : public ScriptedUi {
public:
    std::vector<bool> steps;  // done flags, in order
    void ProgramProgress(const std::string&, const std::string&, double, bool done) override
    {
        steps.push_back(done);
    }
};

class LauncherTest : public testing::Test {
protected:
    void SetUp() override
    {
        host::ResetFaults();
        host::TakeFailures();
        WriteFile(model, "<mesh/>\n");
    }
    void TearDown() override
    {
        host::ResetFaults();
        host::SetLaunchTimeLimit(host::kDefaultLaunchTimeLimitSeconds);
        host::TakeFailures();
    }

    // Runs and returns the result; nothing reaches standard error.
    bool Run(const std::string& program, const std::string& file)
    {
        testing::internal::CaptureStderr();
        bool ok = GeExecuteProgram(NameOf(program), NameOf(file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return ok;
    }
    // The one failure the last run noted.
    host::HostFailure OnlyFailure()
    {
        std::vector<host::HostFailure> noted = host::TakeFailures();
        EXPECT_EQ(noted.size(), 1u);
        return noted.empty() ? host::HostFailure{} : noted.front();
    }
    // A converter that runs `body` after writing NAME for NAME.xml.
    std::string Converter(const std::string& name, const std::string& body = "")
    {
        return WriteScript(dir, name, "printf 'binary of %s' \"$1\" > \"${1%.xml}\"\n" + body);
    }

    ScratchRoot scratch;
    TempDir dir;
    const std::string model = dir / "model.mesh.xml";
    ProgressUi ui;
    LaunchRecorder recorder;
};

TEST_F(LauncherTest, SuccessPutsTheOutputBesideTheFileAndLeavesNoScratchFolder)
{
    std::string converter = Converter("convert", "echo 'Error: only a warning'\n");
    WriteFile(dir / "model.mesh", "earlier binary");
    EXPECT_TRUE(Run(converter, model));
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "binary of model.mesh.xml");
    EXPECT_EQ(ReadFile(model), "<mesh/>\n");
    EXPECT_TRUE(host::TakeFailures().empty());
    EXPECT_TRUE(scratch.Kept().empty());
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].program, converter);
    EXPECT_EQ(recorder.launches[0].argument, model);
    EXPECT_TRUE(recorder.launches[0].ok);
}

// A conversion's scratch folder beside its file.
const std::string kScratchBeside = ".umbrix-convert-";

// The hidden scratch folders of conversions left in `folder`.
std::vector<std::string> ScratchFoldersIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(kScratchBeside, 0) == 0)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(LauncherTest, TheProgramWorksBesideTheFileOnTheFileItselfLinked)
{
    // It sees its working folder, its argument, how many it got and the
    // identity of the file it was given; its log goes into its working folder.
    std::string probe = WriteScript(dir, "probe",
                                    "printf '%s|%s|%s|%s' \"$(pwd)\" \"$#\" \"$1\" \"$(stat -c %i \"$1\")\" > \"${1%.xml}\"\n"
                                    "echo log > OgreXMLConverter.log\n");
    struct stat original {};
    ASSERT_EQ(stat(model.c_str(), &original), 0);
    // As made, then where the file system has no hard links, then where
    // the file's folder takes no scratch folder.
    const struct {
        const char* name;
        host::Fault refused;
        std::string folder;
        bool linked;
    } cases[] = {
        {"linked", host::Fault::count, dir / kScratchBeside, true},
        {"copied beside", host::Fault::hardLink, dir / kScratchBeside, false},
        {"copied below $TMPDIR", host::Fault::scratchBeside, scratch.Path() + "/umbrix-convert-", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host::ResetFaults();
        if (c.refused != host::Fault::count)
            host::FailAlways(c.refused, true);
        ASSERT_TRUE(Run(probe, model));
        std::string seen = ReadFile(dir / "model.mesh");
        EXPECT_EQ(seen.find(c.folder), 0u) << seen;
        EXPECT_NE(seen.find("|1|model.mesh.xml|"), std::string::npos) << seen;
        EXPECT_EQ(seen.substr(seen.rfind('|') + 1) == std::to_string(original.st_ino), c.linked) << seen;
        EXPECT_EQ(ReadFile(model), "<mesh/>\n");
        EXPECT_FALSE(FileExists(dir / "OgreXMLConverter.log"));
        EXPECT_FALSE(FileExists("OgreXMLConverter.log"));
        EXPECT_TRUE(scratch.Kept().empty());
        EXPECT_TRUE(ScratchFoldersIn(dir.Path()).empty());
    }
    host::ResetFaults();
}

// The scratch folders killed runs left beside the file go with the first
// conversion into its folder; a live run's, a fresh one and the file stay.
TEST_F(LauncherTest, ScratchFoldersThatKilledRunsLeftBesideTheFileAreSwept)
{
    auto folder = [&](const std::string& name, bool old) {
        const std::string path = dir / name;
        fs::create_directory(path);
        ASSERT_EQ(link(model.c_str(), (path + "/model.mesh.xml").c_str()), 0);
        const timespec longAgo{time(nullptr) - 2 * 3600, 0};
        const timespec times[] = {longAgo, longAgo};
        if (old)
            utimensat(AT_FDCWD, path.c_str(), times, 0);
    };
    folder(kScratchBeside + "Stale1", true);
    folder(kScratchBeside + "Held56", true);
    folder(kScratchBeside + "Fresh8", false);
    const int live = open((dir / (kScratchBeside + "Held56")).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    EXPECT_TRUE(Run(Converter("convert"), model));
    close(live);
    EXPECT_EQ(ScratchFoldersIn(dir.Path()), (std::vector<std::string>{kScratchBeside + "Fresh8", kScratchBeside + "Held56"}));
    EXPECT_EQ(ReadFile(model), "<mesh/>\n");
}

TEST_F(LauncherTest, AProgramThatWritesIntoTheFileItWasGivenFails)
{
    // Linked, the file it was given is the original: a converter that
    // writes into its input is no success, and its output is not taken.
    WriteFile(dir / "model.mesh", "earlier binary");
    std::string writesInput = Converter("writes input", "echo damaged > \"$1\"\n");
    EXPECT_FALSE(Run(writesInput, model));
    host::HostFailure failure = OnlyFailure();
    EXPECT_EQ(failure.what, "writes input wrote into the file it was given");
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "earlier binary");
    EXPECT_EQ(fs::path(failure.log).parent_path(), scratch.Path());
    EXPECT_TRUE(ScratchFoldersIn(dir.Path()).empty());
    fs::remove_all(failure.log);
}

TEST_F(LauncherTest, EveryKindOfFailureLeavesTheEarlierFilesAndKeepsTheLog)
{
    struct Case {
        const char* name;
        std::string body;  // after the converter has written its output
        bool writes;       // writes NAME at all
        std::string what;
        std::string detail;
    };
    const Case cases[] = {
        {"exits with an error",
         "echo 'Reading model'\n"
         "echo '\033[31;1mError: Material with the name M already exists.\033[0m' >&2\n"
         "echo 'Unregistering'\nexit 3\n",
         true, "exits with an error exited with status 3", "Error: Material with the name M already exists."},
        {"crashes", "echo 'about to crash'\nkill -SEGV $$\n", true, "crashes was killed by signal 11",
         "about to crash"},
        // OgreXMLConverter's warnings look like its errors and are no reason.
        {"crashes after warnings",
         "echo '\033[31;1mError: empty material name encountered. This violates the specs and can lead to "
         "crashes.\033[0m'\n"
         "echo '\033[31;1mError: Unable to load skeleton B.skeleton for Mesh conversion. This Mesh will not be "
         "animated. You can ignore this message if you are using an offline tool.\033[0m'\n"
         "echo 'Writing submesh...'\nkill -SEGV $$\n",
         true, "crashes after warnings was killed by signal 11", "Writing submesh..."},
        {"writes nothing", "exit 0\n", false, "writes nothing wrote nothing", ""},
        {"writes an empty file", ": > \"${1%.xml}\"\n", true, "writes an empty file wrote an empty model.mesh", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "model.mesh", "earlier binary");
        std::string program = c.writes ? Converter(c.name, c.body) : WriteScript(dir, c.name, c.body);
        EXPECT_FALSE(Run(program, model));
        EXPECT_EQ(ReadFile(dir / "model.mesh"), "earlier binary");
        host::HostFailure failure = OnlyFailure();
        EXPECT_EQ(failure.file, model);
        EXPECT_EQ(failure.program, program);
        EXPECT_EQ(failure.what, c.what);
        EXPECT_EQ(failure.detail, c.detail);
        // The log is kept, without the input's copy or the half-written output.
        ASSERT_FALSE(failure.log.empty());
        EXPECT_EQ(fs::path(failure.log).parent_path(), scratch.Path());
        std::vector<std::string> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(failure.log))
            kept.push_back(entry.path().filename().string());
        EXPECT_EQ(kept, std::vector<std::string>{"converter-output.log"});
        EXPECT_TRUE(ScratchFoldersIn(dir.Path()).empty()) << "the logs left the file's folder";
        std::string log = ReadFile(failure.log + "/converter-output.log");
        EXPECT_EQ(log.find('\033'), std::string::npos) << "no terminal codes in the log";
        fs::remove_all(failure.log);
    }
}

TEST_F(LauncherTest, AnExitThatCannotBeCollectedIsNoSuccess)
{
    // With SIGCHLD ignored the system reaps the child and its status is lost.
    std::string converter = Converter("convert");
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &previous);
    bool ok = Run(converter, model);
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_NE(OnlyFailure().what.find("could not be waited for"), std::string::npos);
    EXPECT_FALSE(FileExists(dir / "model.mesh"));
}

TEST_F(LauncherTest, TheFileIsPassedAsOneArgumentWithoutAShell)
{
    std::string echo = WriteScript(dir, "echo arg", "printf '%s|%s' \"$#\" \"$1\" > \"$1.seen\"\n");
    const std::string files[] = {
        dir / "a model; rm -rf x $(touch pwned) `touch pwned` \"quoted\" 'single' *.xml",
        dir / "line\nbreak & | > <.mesh.xml",
        dir / "-h.mesh.xml",  // starts like an option
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        WriteFile(file, "<mesh/>");
        ASSERT_TRUE(Run(echo, file));
        std::string name = fs::path(file).filename().string();
        EXPECT_EQ(ReadFile(file + ".seen"), "1|" + std::string(name[0] == '-' ? "./" : "") + name);
    }
    EXPECT_FALSE(FileExists(dir / "pwned"));
    EXPECT_FALSE(FileExists("pwned"));
    EXPECT_EQ(recorder.launches.back().argument, dir / "-h.mesh.xml");
}

TEST_F(LauncherTest, ProgramsThatCannotStartGiveFalseWithAReason)
{
    WriteFile(dir / "plain.txt", "not a program");
    const struct {
        std::string program;
        const char* reason;
    } cases[] = {
        {dir / "missing", "No such file or directory"},
        {dir.Path(), "Is a directory"},
        {dir / "plain.txt", "Permission denied"},
        {"", "no program given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_FALSE(Run(c.program, model));
        host::HostFailure failure = OnlyFailure();
        EXPECT_NE(failure.what.find("could not start"), std::string::npos) << failure.what;
        EXPECT_EQ(failure.detail, c.reason);
        EXPECT_EQ(failure.log, "");
    }
    EXPECT_EQ(recorder.launches.size(), 4u);
    EXPECT_EQ(recorder.failures.size(), 4u);
    EXPECT_TRUE(ui.steps.empty()) << "nothing ran";
    EXPECT_TRUE(scratch.Kept().empty());
}

TEST_F(LauncherTest, AnInjectedLaunchFaultStartsNothing)
{
    std::string marker = Converter("marker", "touch \"" + dir / "ran" + "\"\n");
    host::FailNth(host::Fault::launch, 1);
    EXPECT_FALSE(Run(marker, model));
    EXPECT_FALSE(FileExists(dir / "ran"));
    EXPECT_EQ(OnlyFailure().detail, "injected launch failure");
    EXPECT_TRUE(Run(marker, model));
    EXPECT_TRUE(FileExists(dir / "ran"));
    ASSERT_EQ(recorder.launches.size(), 2u);
    EXPECT_FALSE(recorder.launches[0].ok);
}

// A converter stopped halfway through its output leaves the earlier binary
// whole, and so does whatever it started.
TEST_F(LauncherTest, AProgramOverTheTimeLimitIsStoppedWithEverythingItStarted)
{
    host::SetLaunchTimeLimit(0.3);
    WriteFile(dir / "model.mesh", "earlier binary");
    std::string halfway = WriteScript(dir, "halfway",
                                      "printf 'half' > \"${1%.xml}\"\n"
                                      "(sleep 0.5; echo late > \"" + dir / "model.mesh" + "\") &\n"
                                      "sleep 30\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run(halfway, model));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    host::HostFailure failure = OnlyFailure();
    EXPECT_EQ(failure.what, "halfway was stopped after the time limit of 0.3 s");
    EXPECT_FALSE(failure.log.empty());
    // Had the background writer survived, it would have written by now.
    usleep(1000000);
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "earlier binary");
}

TEST_F(LauncherTest, WhatTheProgramLeftRunningEndsWithIt)
{
    std::string pidFile = dir / "background.pid";
    std::string leaves = Converter("leaves", "sleep 30 &\necho $! > \"" + pidFile + "\"\n");
    EXPECT_TRUE(Run(leaves, model));
    pid_t background = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    // Killed and reaped by init, or a zombie of this process at most.
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        std::string state = ReadFile("/proc/" + std::to_string(background) + "/stat");
        gone = state.empty() || state.find(") Z ") != std::string::npos;
        if (!gone)
            usleep(20000);
    }
    EXPECT_TRUE(gone);
}

TEST_F(LauncherTest, OutputsReachAnotherFileSystemWhole)
{
    // A scratch folder on another file system than the target (the file's
    // folder took none): the output is copied into the target folder and
    // renamed into place there.
    struct stat here {}, shm {};
    if (stat(dir.Path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev ||
        access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no writable /dev/shm on another file system";
    setenv("TMPDIR", "/dev/shm", 1);
    host::FailAlways(host::Fault::scratchBeside, true);
    std::string converter = Converter("convert");
    bool ok = Run(converter, model);
    setenv("TMPDIR", scratch.Path().c_str(), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "binary of model.mesh.xml");
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".umbrix-part-"), std::string::npos) << entry.path();
}

TEST_F(LauncherTest, LargeOutputNeitherBlocksNorFloodsStandardError)
{
    // 4 MB of output, more than any pipe holds; the error line is its last.
    std::string flood = WriteScript(dir, "flood",
                                    "head -c 4000000 /dev/zero | tr '\\0' 'x' | fold -w 100\n"
                                    "echo\necho 'last words'\nexit 1\n");
    EXPECT_FALSE(Run(flood, model));
    host::HostFailure failure = OnlyFailure();
    EXPECT_EQ(failure.detail, "last words");
    EXPECT_GT(fs::file_size(failure.log + "/converter-output.log"), 4000000u);
}

TEST_F(LauncherTest, ProgressWhileRunningAndOnceAtTheEnd)
{
    EXPECT_TRUE(Run(Converter("slow", "sleep 0.7\n"), model));
    ASSERT_GE(ui.steps.size(), 3u);
    EXPECT_LE(ui.steps.size(), 10u);
    EXPECT_TRUE(ui.steps.back());
    EXPECT_EQ(std::count(ui.steps.begin(), ui.steps.end(), true), 1);
}

// Waits until the process has gone (or is a zombie nobody reaps yet);
// false when it still runs after ten seconds.
bool Gone(pid_t pid)
{
    for (int i = 0; i < 1000; ++i) {
        std::string state = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        if (state.empty() || state.find(") Z ") != std::string::npos)
            return true;
        usleep(10000);
    }
    return false;
}

TEST_F(LauncherTest, ABreakRequestStopsTheProgram)
{
    WriteFile(dir / "model.mesh", "earlier binary");
    const std::string pidFile = dir / "program.pid";
    std::string waits = WriteScript(dir, "waits", "echo $$ > \"" + pidFile + "\"\nexec sleep 30\n");
    host::RequestBreak();
    EXPECT_FALSE(Run(waits, model));
    host::ClearBreak();
    EXPECT_EQ(OnlyFailure().what, "waits was stopped: the person asked to stop");
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "earlier binary");
    if (FileExists(pidFile)) {  // it may have been stopped before it got so far
        EXPECT_TRUE(Gone(static_cast<pid_t>(std::stol(ReadFile(pidFile)))));
    }
}

// The host ends by a signal while a program runs: the program ends too, its
// scratch folder goes, and it had the signals the host ignores at their
// usual action.
TEST_F(LauncherTest, TheProgramEndsWithTheHostAndKeepsTheUsualSignals)
{
    const std::string pidFile = dir / "program.pid";
    std::string waits = WriteScript(dir, "waits",
                                    "grep SigIgn /proc/$$/status > \"" + pidFile + ".ignored\"\n"
                                    "echo $$ > \"" + pidFile + ".tmp\"\nmv \"" + pidFile + ".tmp\" \"" + pidFile +
                                        "\"\nexec sleep 30\n");
    pid_t hostProcess = fork();
    ASSERT_GE(hostProcess, 0);
    if (hostProcess == 0) {
        host::InstallSignalHandling();
        GeExecuteProgram(NameOf(waits), NameOf(model));
        _exit(0);
    }
    int status = 0;
    while (!FileExists(pidFile) && waitpid(hostProcess, &status, WNOHANG) == 0)
        usleep(1000);
    ASSERT_TRUE(FileExists(pidFile));
    const pid_t program = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    kill(hostProcess, SIGTERM);
    ASSERT_EQ(waitpid(hostProcess, &status, 0), hostProcess);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_TRUE(Gone(program));
    EXPECT_EQ(scratch.Kept(), std::vector<std::string>{});
    const std::string ignored = ReadFile(pidFile + ".ignored");  // "SigIgn:\t<hex mask>"
    const unsigned long long mask = std::stoull(ignored.substr(ignored.find_first_of("0123456789abcdef")), nullptr, 16);
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << ignored;
    EXPECT_EQ(mask & (1ULL << (SIGXFSZ - 1)), 0u) << ignored;
}

// Options go before the file's name, each one argument as it is.
TEST_F(LauncherTest, OptionsGoBeforeTheFileEachAsItIs)
{
    std::string probe = WriteScript(dir, "probe", "printf '%s|' \"$@\" > \"${4%.xml}\"\n");
    const String options[] = {String("-V"), String("1.8"), String("two words")};
    EXPECT_TRUE(GeExecuteProgram(NameOf(probe), NameOf(model), options, 3));
    EXPECT_EQ(ReadFile(dir / "model.mesh"), "-V|1.8|two words|model.mesh.xml|");
}

// A rewrite gives the program the copy under a name of its own and the
// file's name to write, which replaces the file only when it was written
// whole by a run that succeeded.
TEST_F(LauncherTest, ARewriteReplacesTheFileOnlyWithWhatTheProgramWroteUnderItsName)
{
    const std::string binary = dir / "model.mesh";
    const String options[] = {String("-e")};
    const struct {
        const char* name;
        std::string body;
        bool ok;
        const char* failure;
    } cases[] = {
        {"rewritten", "[ \"$1\" = -e ] && cat \"$2\" - > \"$3\" <<E\nrewritten\nE\n", true, ""},
        {"another name", "cat \"$2\" > other.mesh\n", false, "did not write model.mesh"},
        {"failed", "echo 'Exception caught: no' ; cp \"$2\" \"$3\"; exit 1\n", false, "exited with status 1"},
        // Linked, the copy is the file itself: the failure is noted, what it wrote stays its doing.
        {"into the input", "echo more >> \"$2\"; cp \"$2\" \"$3\"\n", false, "wrote into the file it was given"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(binary, "binary\n");
        std::string upgrader = WriteScript(dir, "upgrader", c.body);
        EXPECT_EQ(GeRewriteFile(NameOf(upgrader), NameOf(binary), options, 1), c.ok);
        if (std::string(c.name) != "into the input") {
            EXPECT_EQ(ReadFile(binary), c.ok ? "binary\nrewritten\n" : "binary\n");
        }
        EXPECT_FALSE(FileExists(dir / "other.mesh"));
        std::vector<host::HostFailure> noted = host::TakeFailures();
        ASSERT_EQ(noted.size(), c.ok ? 0u : 1u);
        if (!c.ok) {
            EXPECT_NE(noted[0].what.find(c.failure), std::string::npos) << noted[0].what;
        }
    }
}

// As a shell finds a program: the first folder of $PATH that holds an
// executable file of the name; a name with a folder in it is no name to look up.
TEST_F(LauncherTest, ProgramsAreFoundOnTheSearchPath)
{
    TempDir first, second;
    WriteFile(first / "tool", "not executable");
    std::string tool = WriteScript(second, "tool", "exit 0\n");
    fs::create_directory(first / "folder");
    const char* previous = std::getenv("PATH");
    const std::string kept = previous != nullptr ? previous : "";
    setenv("PATH", (first.Path() + ":" + second.Path()).c_str(), 1);
    Filename found;
    EXPECT_TRUE(GeFindProgram(String("tool"), &found));
    EXPECT_EQ(found.GetString().Utf8(), tool);
    EXPECT_FALSE(GeFindProgram(String("folder"), &found));
    EXPECT_FALSE(GeFindProgram(String("missing"), &found));
    EXPECT_FALSE(GeFindProgram(String::FromUtf8(second / "tool"), &found));
    setenv("PATH", kept.c_str(), 1);
}

}  // namespace
