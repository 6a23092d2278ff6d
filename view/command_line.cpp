// Parsing umbrix-view's command line into its options.
#include "command_line.h"

#include <charconv>
#include <cstring>
#include <filesystem>

#include "view_input.h"

namespace view {

namespace {

// A whole decimal number within [low, high], or nothing.
bool ParseNumber(const char* text, int low, int high, int* value)
{
    const char* end = text + std::strlen(text);
    // Takes a leading minus but no plus sign or space. The value may be overwritten even when the
    // result is false: 70 for --frames is stored before the range check refuses it, so a caller
    // must give up on false.
    auto [stop, failure] = std::from_chars(text, end, *value);
    // Comparing stop with the end refuses trailing text, such as the x in 7x.
    return failure == std::errc() && stop == end && stop != text && *value >= low && *value <= high;
}

std::string Range(int low, int high)
{
    return std::to_string(low) + " to " + std::to_string(high);
}

}  // namespace

// Reads the arguments once from left to right and stops at the first error. An option given twice
// keeps its last value. Asking for help does not end the loop, so a later mistake is still
// reported, with help and error then both set.
CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    // Returns a copy of the line with the error filled in; options read before the mistake stay in
    // it.
    auto fail = [&line](std::string message) {
        line.error = std::move(message);
        return line;
    };
    // Once set, everything that follows is taken as a file name, so a mesh whose name begins with
    // a dash can be given after --.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Options with a value are recognised together, so the check for a missing value and the
        // step past it are written once.
        bool takesValue = argument == "-o" || argument == "--output" || argument == "--frames" ||
                          argument == "--size" || argument == "--animation" || argument == "--fps";
        if (!optionsEnded && takesValue) {
            if (i + 1 >= argc)
                return fail(argument + " needs a value");
            // The next argument is taken whatever it looks like: -o --verbose names a sheet called
            // --verbose.
            const char* value = argv[++i];
            // The numeric branches are entered only when parsing fails. For --frames 12,
            // ParseNumber stores 12 and returns true, the condition is false, and the remaining
            // tests do not match the name, so the chain ends with nothing more to do.
            if (argument == "-o" || argument == "--output")
                line.options.output = value;
            else if (argument == "--animation")
                line.options.animation = value;
            else if (argument == "--frames" && !ParseNumber(value, 0, kMaxFrames, &line.options.frames))
                return fail("--frames takes a number from " + Range(0, kMaxFrames) + ", not '" + value + "'");
            else if (argument == "--size" &&
                     !ParseNumber(value, kMinTileSize, kMaxTileSize, &line.options.tileSize))
                return fail("--size takes a number of pixels from " + Range(kMinTileSize, kMaxTileSize) +
                            ", not '" + value + "'");
            else if (argument == "--fps" && !ParseNumber(value, 1, kMaxFrameRate, &line.options.fps))
                return fail("--fps takes a number of frames per second from " + Range(1, kMaxFrameRate) +
                            ", not '" + value + "'");
        } else if (!optionsEnded && (argument == "-h" || argument == "--help")) {
            line.help = true;
        } else if (!optionsEnded && argument == "--verbose") {
            line.options.verbose = true;
        } else if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // A lone dash does not get here, since its size is 1; it is taken as a file name.
            return fail("unknown option " + argument);
        } else if (line.options.mesh.empty()) {
            // An empty name stands for none given yet, so an empty argument leaves the place free
            // for a later one.
            line.options.mesh = argument;
        } else {
            return fail("one mesh or scene at a time: '" + argument + "' is a second one");
        }
    }
    // Checked after the loop, because the mesh may come before or after the options. A request for
    // help needs no mesh.
    if (line.options.mesh.empty() && !line.help)
        return fail("which mesh? Name a binary .mesh file, or a .scene file");
    return line;
}

// The defaults and upper limits shown come from the constants the parser uses, so they follow a
// change there. The rest is fixed text and has to be kept in step by hand.
std::string UsageText()
{
    return "usage: umbrix-view MESH.mesh [-o PICTURE.png] [--frames N] [--size PIXELS]\n"
           "                   [--animation NAME] [--fps N] [--verbose]\n"
           "       umbrix-view SCENE.scene [-o PICTURE.png] [--size PIXELS] [--verbose]\n"
           "Renders a contact sheet of a binary OGRE mesh with OGRE: the bind pose, then N\n"
           "frames (default " + std::to_string(kDefaultFrames) + ") spread evenly over the animation, then each\n"
           "level of detail. The skeleton, .material scripts and textures are found in the\nmesh's folder.\n"
           "A scene file (DotScene) is loaded by OGRE's own loader, its meshes found in its\n"
           "folder, and drawn in one picture: the whole scene framed, lit by its lights\n"
           "(by the sheet's key light when it has none).\n"
           "  -o, --output PICTURE.png  the sheet (default: NAME.png beside the mesh,\n"
           "                            NAME.scene.png beside the scene)\n"
           "  --frames N                animation frames after the bind pose (0 to " +
           std::to_string(kMaxFrames) + ")\n"
           "  --size PIXELS             width and height of each picture (default " +
           std::to_string(kDefaultTileSize) + ")\n"
           "  --animation NAME          the animation to show (default: the first by name)\n"
           "  --fps N                   the animation's frame rate: whole frames are 1/N s apart\n"
           "                            (default: the spacing of its keyframes where it is even;\n"
           "                            else the pictures are labelled with times alone)\n"
           "  --verbose                 OGRE's log and the display server's messages on standard error\n"
           "Without DISPLAY an Xvfb of its own is started for the run. What OGRE could not\n"
           "use (materials, textures, scripts, the skeleton) is listed after the 'wrote' line.\n"
           "Exit status: 0 written; 1 the sheet could not be made (display, renderer,\n"
           "writing the picture); 2 a usage error (a folder or an OGRE XML file among them),\n"
           "a mesh OGRE cannot load or crashes on, an unknown animation, a sheet that would\n"
           "replace a texture of the folder's materials.\n";
}

// An empty output, whether left out or given as an empty value, selects the default.
// RenderContactSheet also calls this to check the target before it renders.
std::string SheetPath(const ViewOptions& options)
{
    if (!options.output.empty())
        return options.output;
    // The suffix is added, not replaced: house.scene becomes house.scene.png, while house.mesh
    // becomes house.png, so the two sheets can lie side by side.
    if (IsSceneFile(options.mesh))
        return options.mesh + ".png";
    std::filesystem::path mesh(options.mesh);
    // Only the last extension is replaced, and the folder is kept: models/a.b.mesh gives
    // models/a.b.png.
    return mesh.replace_extension(".png").string();
}

}  // namespace view
