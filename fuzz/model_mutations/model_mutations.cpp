// Mutations of assimp's sample models, each run through the real host
// program as a person would run it: truncated files, flipped bits and
// counts made huge. Every outcome must be an export (status 0), a command
// that exported nothing (status 1), a refusal before anything is written
// (status 2, the output folder empty) or an export whose failures the host
// lists (status 3: a file whose numbers came out not finite is not
// written); a crash of the program or a run past the watchdog fails the
// driver. The seed and the count are fixed, so every run tries the same
// files; the inputs that fail are kept.
//
//   umbrix_model_mutations [--models DIR] [--count N] [--seed S] [--jobs J] [--seconds T]
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_mutations.h"
#include "trial_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace mutation_runs;

constexpr const char* kDefaultModels = "/usr/share/assimp/models";
constexpr int kDefaultCount = 1500;
constexpr unsigned kDefaultSeed = 15;
// Models larger than this make each run slow without finding more.
constexpr std::uintmax_t kLargestModelBytes = 1 << 20;
// The program's own limit on an import, and the watchdog's beyond it.
constexpr const char* kImportSeconds = "3";
// How standard error starts the list of the failures the host saw.
constexpr const char* kFailureHeading = "umbrix: the command ran, but the host saw ";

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

void StartExport(const std::vector<fs::path>& models, Trial& trial, std::mt19937& random)
{
    const fs::path& model = models[Below(models.size(), random)];
    trial.origin = model.string();
    fs::create_directories(trial.folder / "out");
    std::string bytes = ReadBytes(model);
    trial.mutation = Mutate(&bytes, random, HugeNumber);
    trial.input = trial.folder / model.filename();
    WriteBytes(trial.input, bytes);
    trial.log = trial.folder / "log";
    trial.pid = Spawn({UMBRIX_PROGRAM, trial.input.string(), "--plugins", UMBRIX_PLUGINS_DIR, "--plugin-home",
                       trial.folder.string(), "--all", "--no-convert", "-o", (trial.folder / "out").string(),
                       "--import-timeout", kImportSeconds},
                      trial.log);
}

std::string JudgeExport(const Trial& trial, int code, std::string* outcome)
{
    if (code == 2 && !fs::is_empty(trial.folder / "out"))
        return "refused, but wrote files";
    if (code == 3 && ReadBytes(trial.log).find(kFailureHeading) == std::string::npos)
        return "exit status 3 without the list of failures";
    if (code < 0 || code > 3)
        return "exit status " + std::to_string(code);
    static const char* const kOutcomes[] = {"exported", "nothing exported", "refused", "exported, failures listed"};
    *outcome = kOutcomes[code];
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    CampaignSettings settings;
    settings.count = kDefaultCount;
    settings.seed = kDefaultSeed;
    std::string folder = kDefaultModels;
    auto modelsOption = [&folder](const std::string& option, const std::string& value) {
        if (option != "--models")
            return false;
        folder = value;
        return true;
    };
    if (!ParseSettings(argc, argv, &settings, modelsOption)) {
        std::fprintf(stderr, "usage: %s [--models DIR] [--count N] [--seed S] [--jobs J] [--seconds T]\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> models = Models(folder);
    if (models.empty()) {
        std::fprintf(stderr, "no models in %s\n", folder.c_str());
        return 2;
    }
    const fs::path scratch = MakeScratch("umbrix-model-mutations");
    if (scratch.empty())
        return 2;
    CampaignResult result = RunCampaign(
        settings, scratch, fs::path(UMBRIX_BINARY_DIR) / "model-mutations",
        [&](Trial& trial, std::mt19937& random) { StartExport(models, trial, random); }, JudgeExport);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    PrintSummary(result, std::to_string(models.size()) + " models", settings.seed);
    return result.failed == 0 ? 0 : 1;
}
