// One run of a program: started without a shell in a process group of its
// own, in a working folder, its output collected, stopped after a time
// limit, and its whole group ended with it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

struct ProcessRequest {
    std::string program;   // the program's path
    std::string argument;  // its one argument: the file it works on
    std::string folder;    // its working folder
    double timeLimitSeconds = 0;  // 0 or less: none
    std::vector<std::string> options;  // given before the argument, as they are
    std::string output;    // when not empty, a last argument: the file it is to write
};

struct ProcessOutcome {
    bool started = false;
    bool reaped = false;    // its exit status was collected
    bool timedOut = false;  // stopped after the time limit
    bool interrupted = false;  // stopped as the person asked to stop (GeTestBreak)
    int status = 0;         // as waitpid gives it
    std::string failure;    // why it could not be started or waited for
};

// Receives the program's output (standard output and error together) as it arrives.
using OutputSink = std::function<void(const char* data, std::size_t count)>;
// Called now and then while the program runs, and once with done at its end.
using RunProgress = std::function<void(double seconds, bool done)>;

// Runs the program with no input. Whatever it started is ended with it:
// when it exits, when it is stopped, and when it cannot be waited for.
ProcessOutcome RunProcess(const ProcessRequest& request, const OutputSink& output, const RunProgress& progress);

// Why the run did not succeed ("exited with status 3"), or empty.
std::string DescribeFailure(const ProcessOutcome& outcome, double timeLimitSeconds);

}  // namespace host
