// Mutations of assimp's sample models, each run through the real host
// program as a person would run it: truncated files, flipped bits and
// counts made huge. Every outcome must be an export (status 0), a command
// that exported nothing (status 1), a refusal before anything is written
// (status 2, the output folder empty) or an export whose failures the host
// lists (status 3: a file whose numbers came out not finite is not
// written); a crash of the program or a run past the watchdog fails the
// driver. The seed and the count are fixed,
// so every run tries the same files; the inputs that fail are kept.
//
//   umbrix_model_mutations [--models DIR] [--count N] [--seed S] [--jobs J]
#include <assimp/Importer.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kDefaultModels = "/usr/share/assimp/models";
constexpr int kDefaultCount = 1500;
constexpr unsigned kDefaultSeed = 15;
constexpr int kMaximumJobs = 4;
// Models larger than this make each run slow without finding more.
constexpr std::uintmax_t kLargestModelBytes = 1 << 20;
// The program's own limit on an import, and the watchdog's beyond it.
constexpr const char* kImportSeconds = "3";
constexpr double kWatchdogSeconds = 60;
constexpr int kMaximumFlips = 8;
constexpr useconds_t kReapMicroseconds = 2000;
// How standard error starts the list of the failures the host saw.
constexpr const char* kFailureHeading = "umbrix: the command ran, but the host saw ";

struct Settings {
    std::string models = kDefaultModels;
    int count = kDefaultCount;
    unsigned seed = kDefaultSeed;
    int jobs = 1;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The models of the folder that assimp claims by their extension, in a
// fixed order.
std::vector<fs::path> Models(const std::string& folder)
{
    Assimp::Importer importer;
    std::vector<fs::path> models;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file() || entry.file_size() > kLargestModelBytes || entry.file_size() == 0)
            continue;
        const std::string extension = entry.path().extension().string();
        if (!extension.empty() && importer.IsExtensionSupported(extension))
            models.push_back(entry.path());
    }
    std::sort(models.begin(), models.end());
    return models;
}

// One mutation of `bytes`, chosen by `random`; its name for the log.
std::string Mutate(std::string* bytes, std::mt19937& random)
{
    auto below = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    switch (below(3)) {
    case 0: {
        const std::size_t keep = below(bytes->size());
        bytes->resize(keep);
        return "cut at " + std::to_string(keep);
    }
    case 1: {
        const std::size_t flips = 1 + below(kMaximumFlips);
        for (std::size_t i = 0; i < flips; ++i)
            (*bytes)[below(bytes->size())] ^= static_cast<char>(1u << below(8));
        return std::to_string(flips) + " bits flipped";
    }
    default: {
        // A count made huge: four bytes of a binary file, or a number of a text file.
        const std::size_t at = below(bytes->size());
        const std::size_t digit = bytes->find_first_of("0123456789", at);
        if (digit != std::string::npos && digit - at < 64) {
            const std::size_t end = bytes->find_first_not_of("0123456789", digit);
            bytes->replace(digit, (end == std::string::npos ? bytes->size() : end) - digit, "2147483647");
            return "number at " + std::to_string(digit) + " made huge";
        }
        const char huge[] = {'\xff', '\xff', '\xff', '\x7f'};
        for (std::size_t i = 0; i < sizeof huge && at + i < bytes->size(); ++i)
            (*bytes)[at + i] = huge[i];
        return "bytes at " + std::to_string(at) + " made huge";
    }
    }
}

struct Run {
    int number = 0;
    pid_t pid = -1;
    fs::path folder, input;
    std::string model, mutation;
    Clock::time_point started;
};

Run Start(int number, const fs::path& model, const fs::path& scratch, unsigned seed)
{
    Run run;
    run.number = number;
    run.model = model.string();
    run.folder = scratch / std::to_string(number);
    fs::create_directories(run.folder / "out");
    std::mt19937 random(seed + static_cast<unsigned>(number));
    std::string bytes = ReadAll(model);
    run.mutation = Mutate(&bytes, random);
    run.input = run.folder / model.filename();
    WriteAll(run.input, bytes);
    const std::vector<std::string> args = {
        UMBRIX_PROGRAM, run.input.string(), "--plugins", UMBRIX_PLUGINS_DIR, "--plugin-home", run.folder.string(),
        "--all", "--no-convert", "-o", (run.folder / "out").string(), "--import-timeout", kImportSeconds};
    run.started = Clock::now();
    std::fflush(nullptr);  // the child must not write the driver's pending output again
    run.pid = fork();
    if (run.pid == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const std::string log = (run.folder / "log").string();
        if (!freopen("/dev/null", "r", stdin) || !freopen(log.c_str(), "w", stdout) || !freopen(log.c_str(), "a", stderr))
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return run;
}

// The verdict on a finished run: empty when it is one of the allowed outcomes.
std::string Verdict(const Run& run, int status, bool hung, std::map<std::string, int>* outcomes)
{
    if (hung)
        return "still running after " + std::to_string(static_cast<int>(kWatchdogSeconds)) + " s";
    if (WIFSIGNALED(status))
        return std::string("ended by ") + strsignal(WTERMSIG(status));
    const int code = WEXITSTATUS(status);
    if (code == 2 && !fs::is_empty(run.folder / "out"))
        return "refused, but wrote files";
    if (code == 3 && ReadAll(run.folder / "log").find(kFailureHeading) == std::string::npos)
        return "exit status 3 without the list of failures";
    if (code < 0 || code > 3)
        return "exit status " + std::to_string(code);
    static const char* const kOutcomes[] = {"exported", "nothing exported", "refused", "exported, failures listed"};
    ++(*outcomes)[kOutcomes[code]];
    return "";
}

bool ParseSettings(int argc, char** argv, Settings* settings)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--models")
            settings->models = value;
        else if (option == "--count")
            settings->count = std::atoi(value.c_str());
        else if (option == "--seed")
            settings->seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        else if (option == "--jobs")
            settings->jobs = std::clamp(std::atoi(value.c_str()), 1, kMaximumJobs);
        else
            return false;
    }
    return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Settings settings;
    settings.jobs = std::clamp(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)), 1, kMaximumJobs);
    if (!ParseSettings(argc, argv, &settings)) {
        std::fprintf(stderr, "usage: %s [--models DIR] [--count N] [--seed S] [--jobs J]\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> models = Models(settings.models);
    if (models.empty()) {
        std::fprintf(stderr, "no models in %s\n", settings.models.c_str());
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "umbrix-model-mutations-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        return 2;
    const fs::path scratch = pattern;
    const fs::path kept = fs::path(UMBRIX_BINARY_DIR) / "model-mutations";
    std::mt19937 chooser(settings.seed);
    std::vector<Run> running;
    std::map<std::string, int> outcomes;
    int next = 0, failures = 0;
    const Clock::time_point start = Clock::now();
    while (next < settings.count || !running.empty()) {
        while (next < settings.count && static_cast<int>(running.size()) < settings.jobs) {
            const fs::path& model = models[std::uniform_int_distribution<std::size_t>(0, models.size() - 1)(chooser)];
            running.push_back(Start(next++, model, scratch, settings.seed));
        }
        for (auto run = running.begin(); run != running.end();) {
            int status = 0;
            const bool hung = std::chrono::duration<double>(Clock::now() - run->started).count() > kWatchdogSeconds;
            if (hung)
                kill(run->pid, SIGKILL);
            if (waitpid(run->pid, &status, hung ? 0 : WNOHANG) != run->pid) {
                ++run;
                continue;
            }
            const std::string verdict = Verdict(*run, status, hung, &outcomes);
            if (!verdict.empty()) {
                ++failures;
                fs::create_directories(kept);
                const fs::path copy = kept / (std::to_string(run->number) + "-" + run->input.filename().string());
                fs::copy_file(run->input, copy, fs::copy_options::overwrite_existing);
                std::printf("FAILED %s (%s): %s; input kept as %s\n%s", run->model.c_str(), run->mutation.c_str(),
                            verdict.c_str(), copy.c_str(), ReadAll(run->folder / "log").c_str());
            }
            std::error_code ignored;
            fs::remove_all(run->folder, ignored);
            run = running.erase(run);
        }
        usleep(kReapMicroseconds);
    }
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%d mutations of %zu models (seed %u) in %.1f s:", settings.count, models.size(), settings.seed, seconds);
    for (const auto& [outcome, count] : outcomes)
        std::printf(" %d %s,", count, outcome.c_str());
    std::printf(" %d failed\n", failures);
    return failures == 0 ? 0 : 1;
}
