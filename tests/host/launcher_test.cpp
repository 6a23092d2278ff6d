// The program launcher: exit statuses, the file passed as data, programs
// that cannot start, the time limit, output of failed runs and progress.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <vector>

#include "c4d_general.h"
#include "fault_injection.h"
#include "host_ui.h"
#include "launcher.h"
#include "test_support.h"

namespace {

using testing_support::FileExists;
using testing_support::ReadFile;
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

    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>&) override {}
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string& program, const std::string& argument, bool ok) override
    {
        launches.push_back({program, argument, ok});
    }
    void OnResult(LONG) override {}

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
    void SetUp() override { host::ResetFaults(); }
    void TearDown() override
    {
        host::ResetFaults();
        host::SetLaunchTimeLimit(host::kDefaultLaunchTimeLimitSeconds);
    }

    // Runs and returns the result, with what it wrote to standard error.
    bool Run(const std::string& program, const std::string& file, std::string* errors = nullptr)
    {
        testing::internal::CaptureStderr();
        bool ok = GeExecuteProgram(NameOf(program), NameOf(file));
        std::string captured = testing::internal::GetCapturedStderr();
        if (errors != nullptr)
            *errors = captured;
        return ok;
    }

    TempDir dir;
    ProgressUi ui;
    LaunchRecorder recorder;
};

TEST_F(LauncherTest, SuccessOnlyForExitStatusZero)
{
    std::string errors;
    EXPECT_TRUE(Run("/bin/true", "model.mesh.xml", &errors));
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(Run("/bin/false", "model.mesh.xml", &errors));
    EXPECT_NE(errors.find("exited with status 1"), std::string::npos) << errors;
    std::string killer = WriteScript(dir, "killer", "kill -9 $$\n");
    EXPECT_FALSE(Run(killer, "x", &errors));
    EXPECT_NE(errors.find("killed by signal 9"), std::string::npos) << errors;

    ASSERT_EQ(recorder.launches.size(), 3u);
    EXPECT_EQ(recorder.launches[0].program, "/bin/true");
    EXPECT_EQ(recorder.launches[0].argument, "model.mesh.xml");
    EXPECT_TRUE(recorder.launches[0].ok);
    EXPECT_FALSE(recorder.launches[1].ok);
}

TEST_F(LauncherTest, AnExitThatCannotBeCollectedIsNoSuccess)
{
    // With SIGCHLD ignored the system reaps the child and its status is lost.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &previous);
    std::string errors;
    bool ok = Run("/bin/true", "x", &errors);
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_NE(errors.find("cannot wait for it"), std::string::npos) << errors;
}

TEST_F(LauncherTest, TheFileIsPassedAsOneArgumentWithoutAShell)
{
    std::string echo = WriteScript(dir, "echo arg", "printf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/seen\"\n");
    const std::string files[] = {
        dir / "a model; rm -rf x $(touch pwned) `touch pwned` \"quoted\" 'single' *.xml",
        dir / "line\nbreak & | > <.mesh.xml",
    };
    for (const std::string& file : files) {
        ASSERT_TRUE(Run(echo, file));
        EXPECT_EQ(ReadFile(dir / "seen"), "1|" + file);
    }
    EXPECT_FALSE(FileExists(dir / "pwned"));
    EXPECT_FALSE(FileExists("pwned"));

    // A relative name that starts like an option stays a file name.
    ASSERT_TRUE(Run(echo, "-h.mesh.xml"));
    EXPECT_EQ(ReadFile(dir / "seen"), "1|./-h.mesh.xml");
    EXPECT_EQ(recorder.launches.back().argument, "-h.mesh.xml");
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
        std::string errors;
        EXPECT_FALSE(Run(c.program, "x.xml", &errors)) << c.program;
        EXPECT_NE(errors.find(c.reason), std::string::npos) << errors;
    }
    EXPECT_EQ(recorder.launches.size(), 4u);
    EXPECT_TRUE(ui.steps.empty()) << "nothing ran";
}

TEST_F(LauncherTest, AnInjectedLaunchFaultStartsNothing)
{
    std::string marker = WriteScript(dir, "marker", "touch \"$(dirname \"$0\")/ran\"\n");
    host::FailNth(host::Fault::launch, 1);
    EXPECT_FALSE(Run(marker, "x"));
    EXPECT_FALSE(FileExists(dir / "ran"));
    EXPECT_TRUE(Run(marker, "x"));
    EXPECT_TRUE(FileExists(dir / "ran"));
    ASSERT_EQ(recorder.launches.size(), 2u);
    EXPECT_FALSE(recorder.launches[0].ok);
}

TEST_F(LauncherTest, AProgramOverTheTimeLimitIsStopped)
{
    host::SetLaunchTimeLimit(0.3);
    std::string errors;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run("/bin/sleep", "30", &errors));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    EXPECT_NE(errors.find("time limit of 0.3 s"), std::string::npos) << errors;

    // The limit reaches what the program started, which would otherwise keep running.
    std::string parent = WriteScript(dir, "parent", "sleep 30\n");
    start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Run(parent, "x"));
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
}

TEST_F(LauncherTest, OutputIsShownOnlyWhenTheRunFails)
{
    std::string chatty = WriteScript(dir, "OgreXMLConverter",
                                     "echo \"Reading $1\"\necho 'Parse error' >&2\n"
                                     "[ \"$1\" = good ] && exit 0\nexit 3\n");
    std::string errors;
    EXPECT_TRUE(Run(chatty, "good", &errors));
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(Run(chatty, "bad", &errors));
    EXPECT_NE(errors.find("OgreXMLConverter: Reading bad\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("\nOgreXMLConverter: Parse error\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find(chatty + ": exited with status 3"), std::string::npos) << errors;
}

TEST_F(LauncherTest, LargeOutputNeitherBlocksNorFloodsStandardError)
{
    // 4 MB of output, more than any pipe holds.
    std::string flood = WriteScript(dir, "flood", "head -c 4000000 /dev/zero | tr '\\0' 'x' | fold -w 100\nexit 1\n");
    std::string errors;
    EXPECT_FALSE(Run(flood, "x", &errors));
    EXPECT_LT(errors.size(), 2 * host::kLaunchOutputKeptBytes);
    EXPECT_NE(errors.find("bytes of earlier output left out"), std::string::npos);
}

TEST_F(LauncherTest, ProgressWhileRunningAndOnceAtTheEnd)
{
    EXPECT_TRUE(Run("/bin/sleep", "0.7"));
    ASSERT_GE(ui.steps.size(), 3u);
    EXPECT_LE(ui.steps.size(), 10u);
    EXPECT_TRUE(ui.steps.back());
    EXPECT_EQ(std::count(ui.steps.begin(), ui.steps.end(), true), 1);
}

}  // namespace
