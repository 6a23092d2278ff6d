// Runs a piece of work in a child process of its own and measures it: the
// seconds the work reports for its timed part and the child's peak memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Measurement {
    bool ok = false;
    double seconds = 0;       // of the timed part
    double peakMegabytes = 0; // the child's peak resident memory
    std::string error;
};

// `work` returns the seconds of its timed part, or a negative value on failure.
Measurement MeasureInChild(const std::function<double()>& work);

// Runs a program and measures its wall time and peak memory. It runs in a
// scratch folder of its own, removed afterwards, so that what it writes
// into its current folder (OgreXMLConverter's log) is not left behind; its
// arguments name files by absolute paths.
Measurement MeasureProgram(const std::vector<std::string>& argv);

// Seconds since an arbitrary start, monotonic.
double Now();

}  // namespace bench
