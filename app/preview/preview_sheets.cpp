// Running umbrix-view on the converted meshes.
#include "preview_sheets.h"

#include <cstdio>
#include <filesystem>

#include "first_animation.h"
#include "launcher.h"
#include "output_folder.h"

namespace app {

namespace {

constexpr char VIEWER_NAME[] = "umbrix-view";
constexpr char VIEWER_ANIMATION_OPTION[] = "--animation";

// umbrix-view's sheet for MESH.mesh when no -o is given.
std::string SheetOf(const std::string& mesh)
{
    return std::filesystem::path(mesh).replace_extension(".png").string();
}

// The viewer's options for the mesh: its first animation by name.
std::vector<std::string> ViewerOptions(const ConvertedMesh& mesh)
{
    std::string animation = mesh.skeletonXml.empty() ? "" : FirstAnimation(mesh.skeletonXml);
    if (animation.empty())
        return {};
    return {VIEWER_ANIMATION_OPTION, animation};
}

}  // namespace

std::string ViewerBesideThisProgram()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(VIEWER_NAME) : (program.parent_path() / VIEWER_NAME).string();
}

PreviewOutcome RenderPreviews(const std::vector<ConvertedMesh>& meshes, const std::string& viewer)
{
    PreviewOutcome outcome;
    for (const ConvertedMesh& converted : meshes) {
        const std::string& mesh = converted.binary;
        std::string sheet = SheetOf(mesh);
        // umbrix-view finds the mesh and writes its sheet by their paths:
        // only while they still lead into the folder the export wrote to.
        std::string reason;
        const std::string folder = std::filesystem::path(mesh).parent_path().string();
        bool ok = false;
        if (host::OutputFolderReplaced(folder)) {
            reason = "its folder is no longer the one the export wrote into";
        } else {
            // umbrix-view's status 0 means the sheet was written whole. It
            // runs in place, beside the mesh's skeleton and materials.
            ok = host::RunHelperProgram(viewer, ViewerOptions(converted), mesh, &reason);
        }
        std::error_code error;
        if (ok && std::filesystem::is_regular_file(sheet, error)) {
            outcome.sheets.push_back(sheet);
            continue;
        }
        outcome.failed.push_back(mesh);
        if (!reason.empty())
            std::fprintf(stderr, "umbrix: no preview of %s: %s\n", mesh.c_str(), reason.c_str());
    }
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
