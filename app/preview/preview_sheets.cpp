// Running umbrix-view on the converted meshes.
#include "preview_sheets.h"

#include <cstdio>
#include <filesystem>

#include "first_animation.h"
#include "launcher.h"
#include "output_folder.h"

namespace app {

namespace {

constexpr char kViewerName[] = "umbrix-view";
constexpr char kViewerAnimationOption[] = "--animation";
constexpr char kViewerFrameRateOption[] = "--fps";
constexpr char kXmlSuffix[] = ".xml";

constexpr char kSceneEnding[] = ".scene";
constexpr char kPictureEnding[] = ".png";

bool IsScene(const std::string& path)
{
    const std::size_t length = sizeof kSceneEnding - 1;
    return path.size() >= length && path.compare(path.size() - length, length, kSceneEnding) == 0;
}

// umbrix-view's sheet for MESH.mesh, or its picture of NAME.scene, when no
// -o is given: NAME.png, NAME.scene.png.
std::string SheetOf(const std::string& input)
{
    if (IsScene(input))
        return input + kPictureEnding;
    return std::filesystem::path(input).replace_extension(kPictureEnding).string();
}

// umbrix-view on one input, its sheet named in `outcome` (or the input, as
// failed, with the reason on standard error).
void Preview(const std::string& input, const std::vector<std::string>& options, const std::string& viewer,
             PreviewOutcome* outcome)
{
    std::string sheet = SheetOf(input);
    // umbrix-view finds the input and writes its sheet by their paths:
    // only while they still lead into the folder the export wrote to.
    std::string reason;
    const std::string folder = std::filesystem::path(input).parent_path().string();
    bool ok = false;
    if (host::OutputFolderReplaced(folder)) {
        reason = "its folder is no longer the one the export wrote into";
    } else {
        // umbrix-view's status 0 means the sheet was written whole. It
        // runs in place, beside the mesh's skeleton and materials.
        ok = host::RunHelperProgram(viewer, options, input, &reason);
    }
    std::error_code error;
    if (ok && std::filesystem::is_regular_file(sheet, error)) {
        outcome->sheets.push_back(sheet);
        return;
    }
    outcome->failed.push_back(input);
    if (!reason.empty())
        std::fprintf(stderr, "umbrix: no preview of %s: %s\n", input.c_str(), reason.c_str());
}

// The viewer's options for the mesh: its first animation by name, its
// skeleton's or, without one, its own (its poses'), at the document's
// frame rate.
std::vector<std::string> ViewerOptions(const ConvertedMesh& mesh, LONG fps)
{
    std::string animation = FirstAnimation(mesh.skeletonXml.empty() ? mesh.binary + kXmlSuffix : mesh.skeletonXml);
    if (animation.empty())
        return {};
    return {kViewerAnimationOption, animation, kViewerFrameRateOption, std::to_string(fps)};
}

}  // namespace

std::string ViewerBesideThisProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(kViewerName) : (program.parent_path() / kViewerName).string();
}

PreviewOutcome RenderPreviews(const std::vector<ConvertedMesh>& meshes, const std::vector<std::string>& scenes,
                              const std::string& viewer, LONG fps)
{
    PreviewOutcome outcome;
    for (const ConvertedMesh& converted : meshes)
        Preview(converted.binary, ViewerOptions(converted, fps), viewer, &outcome);
    for (const std::string& scene : scenes)
        Preview(scene, {}, viewer, &outcome);
    return outcome;
}

std::string PreviewReport(const PreviewOutcome& outcome)
{
    if (outcome.sheets.empty() && outcome.failed.empty())
        return "No preview: no mesh was converted\n";
    std::string report;
    for (const std::string& sheet : outcome.sheets)
        report += "Preview: " + sheet + "\n";
    for (const std::string& mesh : outcome.failed)
        report += "No preview of " + mesh + "\n";
    return report;
}

}  // namespace app
