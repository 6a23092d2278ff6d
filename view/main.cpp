// umbrix-view: renders a contact sheet of a binary OGRE mesh with OGRE.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.h"
#include "contact_sheet.h"
#include "display_session.h"
#include "ogre_runtime.h"
#include "picture.h"
#include "sheet_composer.h"

namespace {

constexpr int kExitWritten = 0;
constexpr int kExitNotMade = 1;  // the display, the renderer or the picture file failed
constexpr int kExitBadInput = 2; // the command line, the mesh, the animation's name

int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "umbrix-view: %s\n", message.c_str());
    return status;
}

int Run(const view::ViewOptions& options)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.mesh, error))
        return Fail(kExitBadInput, "cannot load " + options.mesh + ": no such file");
    std::string reason;
    std::unique_ptr<view::DisplaySession> display = view::DisplaySession::Open(options.verbose, &reason);
    if (!display)
        return Fail(kExitNotMade, "no display to render on: " + reason);
    std::unique_ptr<view::OgreRuntime> ogre = view::OgreRuntime::Start(options.verbose, &reason);
    if (!ogre)
        return Fail(kExitNotMade, "OGRE cannot render on display " + display->Name() + ": " + reason);
    view::RenderedSheet sheet;
    view::SheetFailure failure;
    if (!view::RenderContactSheet(*ogre, options, &sheet, &failure))
        return Fail(failure.badInput ? kExitBadInput : kExitNotMade, failure.message);
    view::Picture picture = view::ComposeSheet(sheet.content, options.tileSize, &reason);
    std::string path = view::SheetPath(options);
    if (picture.width == 0 || !view::WritePicture(picture, path, &reason))
        return Fail(kExitNotMade, reason);
    std::size_t pictures = sheet.content.tiles.size();
    std::printf("wrote %s: %zu picture%s, %s\n", path.c_str(), pictures, pictures == 1 ? "" : "s",
                sheet.animation.empty() ? "no animation" : ("animation " + sheet.animation).c_str());
    for (const std::string& name : sheet.missingMaterials)
        std::printf("missing material %s (drawn in magenta)\n", name.c_str());
    return kExitWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    view::CommandLine line = view::ParseCommandLine(argc, argv);
    if (line.help) {
        std::fputs(view::UsageText().c_str(), stdout);
        return kExitWritten;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "umbrix-view: %s\n%s", line.error.c_str(), view::UsageText().c_str());
        return kExitBadInput;
    }
    return Run(line.options);
}
