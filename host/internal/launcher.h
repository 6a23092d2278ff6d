// Settings of the host's program launcher (GeExecuteProgram): how long a
// program may run before it and everything it started are stopped, and how
// much of its output is searched for its error line.
#pragma once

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

}  // namespace host
