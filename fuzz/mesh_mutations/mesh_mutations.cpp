// Mutations of real binary meshes, each shown by the real umbrix-view as a
// person would run it. The meshes are the export of the demo document and
// of a few of assimp's sample models, converted by OgreXMLConverter; a
// trial cuts, flips bits of or puts a huge count into one mesh or its
// skeleton, beside the unchanged materials and textures. Every outcome
// must be a sheet (status 0) or a refusal with its reason and no sheet
// (status 2, OGRE's own crash among the reasons), with nothing left in the
// temporary folder; a crash of umbrix-view, any other status or a run past
// the watchdog fails the campaign.
//
//   umbrix_mesh_mutations [--count N] [--seconds T] [--seed S] [--jobs J]
#include <sys/wait.h>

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

constexpr int kDefaultCount = 600;
constexpr unsigned kDefaultSeed = 26;
constexpr char kAssimpModels[] = "/usr/share/assimp/models/";
constexpr char kRefusedAfterCrash[] = "refused, OGRE having crashed";
// A crash of OGRE as umbrix-view reports it.
constexpr char kCrashReport[] = "OGRE crashed on it";
// Small pictures and few of them: the mesh is loaded and posed in full.
const std::vector<std::string> kViewOptions = {"--size", "64", "--frames", "3"};
const std::vector<std::string> kExportOptions = {"--all", "--uv", "--normals", "--material", "--skeleton"};
// One in this many trials mutates the skeleton rather than the mesh.
constexpr std::size_t kSkeletonShare = 4;

struct SeedModel {
    std::string path;
    bool shareVertices;  // smaller meshes, and OGRE's index buffers over shared vertices
};

std::vector<SeedModel> SeedModels()
{
    return {{std::string(UMBRIX_SOURCE_DIR) + "/examples/demo.json", false},
            {std::string(kAssimpModels) + "glTF2/simple_skin/simple_skin.gltf", true},
            {std::string(kAssimpModels) + "X/anim_test.x", true},
            {std::string(kAssimpModels) + "Collada/duck.dae", true},
            {std::string(kAssimpModels) + "MS3D/jeep1.ms3d", true}};
}

// Exports and converts every seed model into a folder of its own below
// `seeds`; returns the binary meshes written, in a fixed order.
std::vector<fs::path> ExportSeeds(const fs::path& seeds)
{
    std::vector<fs::path> meshes;
    std::vector<SeedModel> models = SeedModels();
    for (std::size_t i = 0; i < models.size(); ++i) {
        const fs::path folder = seeds / std::to_string(i);
        fs::create_directories(folder);
        std::vector<std::string> args = {UMBRIX_PROGRAM, models[i].path, "--plugins", UMBRIX_PLUGINS_DIR,
                                         "--plugin-home", folder.string(), "--converter", UMBRIX_OGRE_CONVERTER,
                                         "-o", folder.string()};
        args.insert(args.end(), kExportOptions.begin(), kExportOptions.end());
        if (models[i].shareVertices)
            args.push_back("--share-vertices");
        int status = 0;
        waitpid(Spawn(args, seeds / ("export-" + std::to_string(i) + ".log")), &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "the export of %s failed:\n%s", models[i].path.c_str(),
                         ReadBytes(seeds / ("export-" + std::to_string(i) + ".log")).c_str());
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".mesh")
                meshes.push_back(entry.path());
    }
    std::sort(meshes.begin(), meshes.end());
    return meshes;
}

// Every file OGRE reads beside the mesh (not the XML sources), linked into
// the trial's folder unchanged.
void LinkNeighbours(const fs::path& seedFolder, const fs::path& trialFolder)
{
    for (const auto& entry : fs::directory_iterator(seedFolder)) {
        if (entry.path().extension() == ".xml" || !entry.is_regular_file())
            continue;
        std::error_code error;
        fs::create_hard_link(entry.path(), trialFolder / entry.path().filename(), error);
        if (error)
            fs::copy_file(entry.path(), trialFolder / entry.path().filename(), error);
    }
}

void StartView(const std::vector<fs::path>& meshes, Trial& trial, std::mt19937& random)
{
    const fs::path& mesh = meshes[Below(meshes.size(), random)];
    fs::path target = mesh;
    fs::path skeleton = fs::path(mesh).replace_extension(".skeleton");
    if (Below(kSkeletonShare, random) == 0 && fs::exists(skeleton))
        target = skeleton;
    LinkNeighbours(mesh.parent_path(), trial.folder);
    trial.input = trial.folder / target.filename();
    fs::remove(trial.input);  // a link to the seed's file: the mutation is a new file
    std::string bytes = ReadBytes(target);
    trial.mutation = Mutate(&bytes, random, HugeBinaryCount);
    WriteBytes(trial.input, bytes);
    trial.origin = target.string();
    trial.log = trial.folder / "log";
    fs::create_directory(trial.folder / "tmp");
    std::vector<std::string> args = {UMBRIX_VIEW_PROGRAM, (trial.folder / mesh.filename()).string(), "-o",
                                     (trial.folder / "sheet.png").string()};
    args.insert(args.end(), kViewOptions.begin(), kViewOptions.end());
    // Its own Xvfb, and its temporary files where they can be seen.
    trial.pid = Spawn(args, trial.log, {{"DISPLAY", ""}, {"TMPDIR", (trial.folder / "tmp").string()}});
}

std::string JudgeView(const Trial& trial, int status, std::string* outcome)
{
    std::error_code error;
    const bool sheet = fs::exists(trial.folder / "sheet.png", error);
    if (!fs::is_empty(trial.folder / "tmp", error))
        return "left " + fs::directory_iterator(trial.folder / "tmp")->path().filename().string() +
               " in the temporary folder";
    const std::string log = ReadBytes(trial.log);
    if (status == 0 && sheet) {
        *outcome = "shown";
        return "";
    }
    if (status == 2 && !sheet && log.find("umbrix-view: ") != std::string::npos) {
        *outcome = log.find(kCrashReport) != std::string::npos ? kRefusedAfterCrash : "refused";
        return "";
    }
    if (status == 0)
        return "status 0, but no sheet";
    if (status == 2)
        return sheet ? "refused, but wrote the sheet" : "refused without a reason";
    return "exit status " + std::to_string(status);
}

}  // namespace

int main(int argc, char** argv)
{
    CampaignSettings settings;
    settings.count = kDefaultCount;
    settings.seed = kDefaultSeed;
    if (!ParseSettings(argc, argv, &settings, [](const std::string&, const std::string&) { return false; })) {
        std::fprintf(stderr, "usage: %s [--count N] [--seconds T] [--seed S] [--jobs J]\n", argv[0]);
        return 2;
    }
    const fs::path scratch = MakeScratch("umbrix-mesh-mutations");
    if (scratch.empty())
        return 2;
    const std::vector<fs::path> meshes = ExportSeeds(scratch / "seeds");
    if (meshes.empty()) {
        std::fprintf(stderr, "no seed mesh was exported\n");
        return 2;
    }
    CampaignResult result = RunCampaign(
        settings, scratch / "trials", fs::path(UMBRIX_BINARY_DIR) / "mesh-mutations",
        [&](Trial& trial, std::mt19937& random) { StartView(meshes, trial, random); }, JudgeView);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    PrintSummary(result, std::to_string(meshes.size()) + " meshes", settings.seed);
    return result.failed == 0 ? 0 : 1;
}
