// Running a campaign's trials a few at a time, watching each one.
#include "trial_runs.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mutation_runs {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr useconds_t kReapMicroseconds = 2000;
constexpr int kExecFailed = 127;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Must run before the trial's folder is removed, since the input and the log lie in it. The
// trial's number in the copy's name keeps two failures from the same model apart.
void KeepFailed(const Trial& trial, const std::string& verdict, const fs::path& kept)
{
    std::error_code error;
    fs::create_directories(kept, error);
    const fs::path copy = kept / (std::to_string(trial.number) + "-" + trial.input.filename().string());
    fs::copy_file(trial.input, copy, fs::copy_options::overwrite_existing, error);
    std::printf("FAILED %s (%s): %s; input kept as %s\n%s", trial.origin.c_str(), trial.mutation.c_str(),
                verdict.c_str(), copy.c_str(), ReadBytes(trial.log).c_str());
}

// Collects the trial when it has ended (or ends it once it has hung) and
// judges it; false while it still runs.
bool Finish(const Trial& trial, const CampaignSettings& settings, const JudgeTrial& judge, const fs::path& kept,
            CampaignResult* result)
{
    // Measured before the status is collected, so a program that ended just past the limit still
    // counts as hung.
    const bool hung = SecondsSince(trial.started) > settings.watchdogSeconds;
    if (hung)
        kill(trial.pid, SIGKILL);
    int status = 0;
    // After the kill the wait blocks, so the process is surely collected; otherwise WNOHANG
    // returns 0 at once while the program runs.
    if (waitpid(trial.pid, &status, hung ? 0 : WNOHANG) != trial.pid)
        return false;
    std::string outcome, verdict;
    // Tested before the signal, or the driver's own SIGKILL would be reported as a crash.
    if (hung)
        verdict = "still running after " + std::to_string(static_cast<int>(settings.watchdogSeconds)) + " s";
    else if (WIFSIGNALED(status))
        verdict = std::string("ended by ") + strsignal(WTERMSIG(status));
    else
        verdict = judge(trial, WEXITSTATUS(status), &outcome);
    if (verdict.empty()) {
        ++result->outcomes[outcome];
    } else {
        ++result->failed;
        KeepFailed(trial, verdict, kept);
    }
    // Last, because both the judge and KeepFailed read files of this folder.
    std::error_code ignored;
    fs::remove_all(trial.folder, ignored);
    return true;
}

}  // namespace

CampaignResult RunCampaign(const CampaignSettings& settings, const fs::path& scratch, const fs::path& kept,
                           const StartTrial& start, const JudgeTrial& judge)
{
    CampaignResult result;
    std::vector<Trial> running;
    const Clock::time_point begun = Clock::now();
    // The time limit only stops new trials; those already running are still waited for and judged.
    auto more = [&] {
        return result.tried < settings.count && (settings.seconds <= 0 || SecondsSince(begun) < settings.seconds);
    };
    do {
        while (more() && static_cast<int>(running.size()) < settings.jobs) {
            Trial trial;
            trial.number = result.tried++;
            trial.folder = scratch / std::to_string(trial.number);
            fs::create_directories(trial.folder);
            // The seed depends on the number alone, not on the jobs or the order in which trials
            // end: with seed 26, trial 7 always draws from 33.
            std::mt19937 random(settings.seed + static_cast<unsigned>(trial.number));
            start(trial, random);
            // Set after the start, so the time spent making the input does not count towards the
            // watchdog.
            trial.started = Clock::now();
            running.push_back(trial);
        }
        // erase returns the next trial's iterator, so none is skipped when one is removed.
        for (auto trial = running.begin(); trial != running.end();)
            trial = Finish(*trial, settings, judge, kept, &result) ? running.erase(trial) : trial + 1;
        // Keeps the polling from taking a whole processor.
        usleep(kReapMicroseconds);
    } while (!running.empty() || more());
    result.seconds = SecondsSince(begun);
    return result;
}

void PrintSummary(const CampaignResult& result, const std::string& what, unsigned seed)
{
    std::printf("%d mutations of %s (seed %u) in %.1f s:", result.tried, what.c_str(), seed, result.seconds);
    for (const auto& [outcome, count] : result.outcomes)
        std::printf(" %d %s,", count, outcome.c_str());
    std::printf(" %d failed\n", result.failed);
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& log,
            const std::map<std::string, std::string>& environment)
{
    std::fflush(nullptr);  // the child must not write the driver's pending output again
    const pid_t pid = fork();
    // The campaign goes on with the child's pid, or -1 when the fork failed; everything below runs
    // in the child.
    if (pid != 0)
        return pid;
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // execv finds the end of the arguments by this null.
    argv.push_back(nullptr);
    // Changed in the child only, so the driver and later trials keep their own environment.
    for (const auto& [name, value] : environment)
        value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    const std::string logPath = log.string();
    // Output and error are opened separately on one file; appending keeps either from overwriting
    // what the other wrote.
    if (!freopen("/dev/null", "r", stdin) || !freopen(logPath.c_str(), "a", stdout) ||
        !freopen(logPath.c_str(), "a", stderr))
        _exit(kExecFailed);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers copied from the driver, and the
    // judge sees status 127.
    _exit(kExecFailed);
}

fs::path MakeScratch(const std::string& name)
{
    std::error_code error;
    // mkdtemp replaces the X's in this string itself, so it holds the folder's real name
    // afterwards.
    std::string pattern = (fs::temp_directory_path(error) / (name + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened reads as "", just like an empty one.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Truncates the file the path already names: through a hard link that would be the seed
    // itself, which is why StartView removes the link first.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace mutation_runs
