// What a campaign runs: how many trials, from which seed, how many at a
// time, for how long at most; parsed from its command line.
#pragma once

#include <functional>
#include <string>

namespace mutation_runs {

constexpr int kMaximumJobs = 4;

struct CampaignSettings {
    int count = 0;
    unsigned seed = 0;
    int jobs = 1;        // default: the machine's processors, at most kMaximumJobs
    double seconds = 0;  // 0: no time limit
    double watchdogSeconds = 60;  // a trial running longer has hung
};

// Handles one "--option VALUE" a campaign has beyond the common ones;
// false when it does not know the option.
using OtherOption = std::function<bool(const std::string& option, const std::string& value)>;

// Parses "--count N", "--seed S", "--jobs J" and "--seconds T" into
// `settings` (whose other fields keep their defaults) and passes every
// other "--option VALUE" to `other`. False on anything else.
bool ParseSettings(int argc, char** argv, CampaignSettings* settings, const OtherOption& other);

}  // namespace mutation_runs
