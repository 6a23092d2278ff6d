// The command line of umbrix-view: what to render, where the sheet goes and
// how it is laid out.
#pragma once

#include <string>

namespace view {

// Limits of the options: a sheet of more tiles is no longer a glance, and
// tiles outside these sizes are too small to read or too big to render
// quickly in software.
constexpr int kDefaultFrames = 7;
constexpr int kMaxFrames = 63;
constexpr int kDefaultTileSize = 320;
constexpr int kMinTileSize = 64;
constexpr int kMaxTileSize = 2048;
// The highest frame rate a document of the host has.
constexpr int kMaxFrameRate = 1000;

struct ViewOptions {
    std::string mesh;       // the mesh, or the scene file
    std::string output;     // the sheet; empty: NAME.png beside the mesh, NAME.scene.png beside the scene
    int frames = kDefaultFrames;
    int tileSize = kDefaultTileSize;
    std::string animation;  // empty: the mesh's first animation
    int fps = 0;            // frames labelled at this rate; 0: at the keyframes' spacing when it is even
    bool verbose = false;   // OGRE's log and the display's messages on standard error
};

struct CommandLine {
    ViewOptions options;
    bool help = false;
    std::string error;  // a usage error; empty when the command line is sound
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();

// The sheet's path: the -o option, or NAME.png beside MESH.mesh, or
// NAME.scene.png beside NAME.scene (a mesh named NAME has NAME.png).
std::string SheetPath(const ViewOptions& options);

}  // namespace view
