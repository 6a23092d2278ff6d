// Settings of the host's program launcher (GeExecuteProgram): how long a
// program may run before it is stopped, and how often progress is shown.
#pragma once

namespace host {

// A converter run on a very large file takes minutes; ten of them is generous.
constexpr double kDefaultLaunchTimeLimitSeconds = 600;
// How often the launcher reports progress while a program runs.
constexpr double kLaunchProgressIntervalSeconds = 0.2;
// How much of a failed program's output is echoed to standard error (its end).
constexpr unsigned kLaunchOutputKeptBytes = 64 * 1024;

// Sets the time limit of each program run; 0 or less means no limit.
// Returns the limit it replaces.
double SetLaunchTimeLimit(double seconds);
double GetLaunchTimeLimit();

}  // namespace host
