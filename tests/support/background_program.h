// A program started in the background, for tests that act on it while it
// runs: signal it at a point of its work, or run it under a file-size
// limit or with its standard output closed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct BackgroundSetup {
    std::optional<unsigned long> fileSizeLimit;  // RLIMIT_FSIZE in bytes
    bool stdoutClosed = false;                   // a pipe nobody reads
};

class BackgroundProgram {
public:
    // Starts `argv` (no shell); `argv[0]` is the program's path.
    explicit BackgroundProgram(const std::vector<std::string>& argv, const BackgroundSetup& setup = {});
    // Kills the program if it still runs.
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    // Waits until the program holds a file open inside `folder` that it has
    // written at least `bytes` of; false when it ended first.
    bool WaitForFileOpenIn(const std::string& folder, unsigned long long bytes = 0);
    // Waits until `holds` says yes, or the file `path` holds `text`; false
    // when the program ended first.
    bool WaitUntil(const std::function<bool()>& holds);
    bool WaitForText(const std::string& path, const std::string& text);
    void Signal(int number);
    pid_t Pid() const { return pid_; }

    struct Ending {
        int status = -1;  // exit status, or -1 when ended by a signal
        int signal = 0;   // the signal that ended it
        std::string out, err;
    };
    Ending Wait();

private:
    bool Ended();

    pid_t pid_ = -1;
    bool reaped_ = false;
    int waitStatus_ = 0;
    std::string outPath_, errPath_, folder_;
};

// The built host program with the built plug-ins and `args`.
std::vector<std::string> UmbrixCommand(const std::vector<std::string>& args);

}  // namespace testing_support
