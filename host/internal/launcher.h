// Settings of the host's program launcher (GeExecuteProgram): how long a
// program may run before it and everything it started are stopped, and how
// much of its output is searched for its error line; and the host's own
// runs of a helper program on a file in place.
#pragma once

#include <string>
#include <vector>

namespace host {

// A converter run on a very large file takes minutes; ten of them is generous.
constexpr double kDefaultLaunchTimeLimitSeconds = 600;
// How much of a program's output (its end) is searched for the line that
// says why it failed; the whole output goes to its log.
constexpr unsigned kLaunchOutputKeptBytes = 64 * 1024;

// Sets the time limit of each program run; 0 or less means no limit.
// Returns the limit it replaces.
double SetLaunchTimeLimit(double seconds);
double GetLaunchTimeLimit();

// Runs a helper of the host itself (the preview viewer) on `file`, as
// GeExecuteProgram runs a program (without a shell, in a process group of
// its own, within the time limit, with progress) but on the file itself, in
// the current folder, and noting no failure: its files are its own doing,
// not a conversion. `options` go before the file, as they are. True when it
// exited with status 0; otherwise `error` says why, with the program's own
// error line.
bool RunHelperProgram(const std::string& program, const std::vector<std::string>& options, const std::string& file,
                      std::string* error);

}  // namespace host
