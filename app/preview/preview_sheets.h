// Preview sheets after an export: umbrix-view, found beside the umbrix
// program, run by the host's launcher (as a helper, in place) on every
// converted mesh, each sheet written as NAME.png beside its NAME.mesh, and
// on every scene file written, its picture NAME.scene.png beside it.
#pragma once

#include <string>
#include <vector>

#include "converted_meshes.h"

namespace app {

struct PreviewOutcome {
    std::vector<std::string> sheets;  // written, in the order of the meshes, then of the scenes
    std::vector<std::string> failed;  // meshes and scenes without one (the reasons are on standard error)
};

// umbrix-view in the folder of the running program.
std::string ViewerBesideThisProgram();

// Each mesh with a skeleton converted by the run shows the skeleton's first
// animation (the document's first take), named to the viewer: the binary
// skeleton holds them in name order, and the viewer shows its first. Its
// frames are the document's, `fps` per second: keyframes at the source's
// keys or reduced ones do not tell the viewer where the frames are.
PreviewOutcome RenderPreviews(const std::vector<ConvertedMesh>& meshes, const std::vector<std::string>& scenes,
                              const std::string& viewer, LONG fps);

// The closing lines that name the sheets ("Preview: PATH") and the meshes
// left without one ("No preview of MESH"), one a line.
std::string PreviewReport(const PreviewOutcome& outcome);

}  // namespace app
