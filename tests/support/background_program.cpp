// Programs run in the background: started by fork and exec, so the child
// can take limits and descriptors first; watched through /proc.
#include "background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "test_support.h"

namespace testing_support {
namespace {

// How often the program's open files are looked at while waiting.
constexpr useconds_t kWatchMicroseconds = 200;
// A condition (a file's text) is looked at again this often.
constexpr useconds_t kConditionWatchMicroseconds = 10000;

// The file position of a descriptor, from /proc's "pos:" line.
unsigned long long PositionOf(const std::string& fdinfo)
{
    const std::string text = ReadFile(fdinfo);
    const std::string key = "pos:";
    // The number parser skips the tab after the key and stops at the line's end, so
    // "pos:\t4096\nflags: ..." gives 4096. Text that doesn't begin with the key counts as position
    // 0.
    return text.compare(0, key.size(), key) == 0 ? std::stoull(text.substr(key.size())) : 0;
}

void RedirectTo(const std::string& path, int descriptor)
{
    // Close-on-exec covers only this descriptor; the copy dup2 makes lacks the flag, so the
    // program inherits just the standard stream.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        dup2(fd, descriptor);
}

}  // namespace

// Only the parent returns from here; the child ends in execv or _exit. A failed fork leaves pid_
// at -1, which the other methods take as nothing to wait for or signal.
BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv, const BackgroundSetup& setup)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "umbrix-background-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    folder_ = pattern;
    outPath_ = folder_ + "/stdout";
    errPath_ = folder_ + "/stderr";
    int closedPipe[2] = {-1, -1};
    if (setup.stdoutClosed && pipe2(closedPipe, O_CLOEXEC) != 0)
        return;
    // These pointers borrow argv's strings, and execv needs the closing null to find the end of
    // the list.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ != 0) {
        // A read end left open in the parent would still count as a reader, and the program's
        // writes to stdout would not fail.
        if (setup.stdoutClosed) {
            close(closedPipe[0]);
            close(closedPipe[1]);
        }
        return;
    }
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    if (setup.stdoutClosed) {
        dup2(closedPipe[1], STDOUT_FILENO);
        close(closedPipe[0]);  // no reader: the first write fails
    } else {
        RedirectTo(outPath_, STDOUT_FILENO);
    }
    RedirectTo(errPath_, STDERR_FILENO);
    if (setup.fileSizeLimit) {
        struct rlimit limit {setup.fileSizeLimit.value(), setup.fileSizeLimit.value()};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A test runner may have ignored these; the program starts as from a shell.
    signal(SIGPIPE, SIG_DFL);
    // Ignored signals stay ignored across exec, so without the reset a write past the limit would
    // return an error instead of ending the program.
    signal(SIGXFSZ, SIG_DFL);
    // execv returns only on failure. _exit then skips the exit handlers and buffered output copied
    // from the parent.
    execv(args[0], args.data());
    _exit(127);
}

BackgroundProgram::~BackgroundProgram()
{
    // The child is ended and reaped before its output folder goes, since Wait() still reads the
    // files there.
    if (pid_ > 0 && !Ended()) {
        kill(pid_, SIGKILL);
        Wait();
    }
    std::error_code ignored;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
}

bool BackgroundProgram::Ended()
{
    // Reaps without blocking and keeps the status for Wait(). Once reaped, the pid may belong to
    // another process, so it is not waited for again.
    if (!reaped_ && pid_ > 0 && waitpid(pid_, &waitStatus_, WNOHANG) == pid_)
        reaped_ = true;
    return reaped_ || pid_ <= 0;
}

bool BackgroundProgram::WaitForFileOpenIn(const std::string& folder, unsigned long long bytes)
{
    // The links in /proc show resolved paths, so the folder is resolved too. The closing slash
    // keeps "/tmp/a" from matching "/tmp/ab/file".
    const std::string prefix = std::filesystem::canonical(folder).string() + "/";
    const std::string process = "/proc/" + std::to_string(pid_);
    while (!Ended()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(process + "/fd", error)) {
            // A descriptor can close between the listing and this look; it is then skipped.
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
            if (!unreadable && target.compare(0, prefix.size(), prefix) == 0 &&
                PositionOf(process + "/fdinfo/" + entry.path().filename().string()) >= bytes)
                return true;
        }
        usleep(kWatchMicroseconds);
    }
    return false;
}

bool BackgroundProgram::WaitUntil(const std::function<bool()>& holds)
{
    while (!Ended()) {
        if (holds())
            return true;
        usleep(kConditionWatchMicroseconds);
    }
    // The condition may have come true after the last look but before the program ended, so it is
    // checked once more.
    return holds();
}

bool BackgroundProgram::WaitForText(const std::string& path, const std::string& text)
{
    return WaitUntil([&] { return ReadFile(path).find(text) != std::string::npos; });
}

void BackgroundProgram::Signal(int number)
{
    // Ended() comes first so that a reaped pid, perhaps reused by now, gets no signal.
    if (pid_ > 0 && !Ended())
        kill(pid_, number);
}

BackgroundProgram::Ending BackgroundProgram::Wait()
{
    Ending ending;
    if (pid_ <= 0)
        return ending;
    // If Ended() has already reaped the child, its stored status is used, so a repeated call works
    // too.
    if (!reaped_ && waitpid(pid_, &waitStatus_, 0) == pid_)
        reaped_ = true;
    if (WIFEXITED(waitStatus_))
        ending.status = WEXITSTATUS(waitStatus_);
    else if (WIFSIGNALED(waitStatus_))
        ending.signal = WTERMSIG(waitStatus_);
    ending.out = ReadFile(outPath_);
    ending.err = ReadFile(errPath_);
    return ending;
}

std::vector<std::string> UmbrixCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{UMBRIX_PROGRAM, "--plugins", UMBRIX_PLUGINS_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace testing_support
