// A campaign of trials: each a mutated input made in a folder of its own
// and run through a real program, a few at a time, each watched for a
// crash or a hang. The seed and the count are fixed, so every campaign
// tries the same inputs in the same order; a time limit ends it early,
// after a prefix of them. A failed trial's input is kept, its log shown.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "campaign_settings.h"

namespace mutation_runs {


struct Trial {
    int number = 0;
    std::filesystem::path folder;  // the trial's own, removed after it
    std::filesystem::path input;   // the mutated file, kept when the trial fails
    std::filesystem::path log;     // the program's standard output and error
    std::string origin, mutation;  // what it was made from, and how
    pid_t pid = -1;
    std::chrono::steady_clock::time_point started;
};

// Makes the trial's input in `trial.folder` (already made), drawing only
// from `random` (seeded by the campaign's seed and the trial's number),
// and starts the program on it (Spawn), filling in the rest of `trial`.
using StartTrial = std::function<void(Trial& trial, std::mt19937& random)>;
// The verdict on a finished trial: empty when its outcome is allowed, else
// what went wrong; an allowed outcome is counted under `outcome`.
using JudgeTrial = std::function<std::string(const Trial& trial, int status, std::string* outcome)>;

struct CampaignResult {
    int tried = 0, failed = 0;
    double seconds = 0;
    std::map<std::string, int> outcomes;
};

// Runs the trials below `scratch`; failed inputs are copied into `kept`.
CampaignResult RunCampaign(const CampaignSettings& settings, const std::filesystem::path& scratch,
                           const std::filesystem::path& kept, const StartTrial& start, const JudgeTrial& judge);

// Prints "N mutations of WHAT (seed S) in T s: n outcome, ..., k failed".
void PrintSummary(const CampaignResult& result, const std::string& what, unsigned seed);

// Starts `args` with no input, its output into `log`, with `environment`
// set ("" as a value: unset) on top of the campaign's own.
pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& log,
            const std::map<std::string, std::string>& environment = {});

// A new folder below the temporary directory, or "" when it cannot be made.
std::filesystem::path MakeScratch(const std::string& name);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace mutation_runs
