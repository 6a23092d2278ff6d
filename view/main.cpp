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

constexpr int EXIT_WRITTEN = 0;
constexpr int EXIT_NOT_MADE = 1;  // the display, the renderer or the picture file failed
constexpr int EXIT_BAD_INPUT = 2; // the command line, the mesh, the animation's name

// Returns the status it was given, so a caller can report and leave in one return statement.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "umbrix-view: %s\n", message.c_str());
    return status;
}

// Each stage needs the one before it: OGRE opens its window on the display, and the sheet is drawn
// by OGRE. The locals are destroyed in reverse order, so OGRE shuts down while the display is
// still there.
int Run(const view::ViewOptions& options)
{
    std::error_code error;
    // With the error_code the test returns false instead of throwing, and a folder fails it too.
    // Bad paths thus end here, before a display is opened.
    if (!std::filesystem::is_regular_file(options.mesh, error))
        return Fail(EXIT_BAD_INPUT, "cannot load " + options.mesh + ": no such file");
    std::string reason;
    std::unique_ptr<view::DisplaySession> display = view::DisplaySession::Open(options.verbose, &reason);
    if (!display)
        return Fail(EXIT_NOT_MADE, "no display to render on: " + reason);
    std::unique_ptr<view::OgreRuntime> ogre = view::OgreRuntime::Start(options.verbose, &reason);
    if (!ogre)
        return Fail(EXIT_NOT_MADE, "OGRE cannot render on display " + display->Name() + ": " + reason);
    view::RenderedSheet sheet;
    view::SheetFailure failure;
    if (!view::RenderContactSheet(*ogre, options, &sheet, &failure))
        return Fail(failure.badInput ? EXIT_BAD_INPUT : EXIT_NOT_MADE, failure.message);
    view::Picture picture = view::ComposeSheet(sheet.content, options.tileSize, &reason);
    std::string path = view::SheetPath(options);
    // Width 0 marks a sheet that could not be composed; the write is then skipped, so the reason
    // from composing is the one reported.
    if (picture.width == 0 || !view::WritePicture(picture, path, &reason))
        return Fail(EXIT_NOT_MADE, reason);
    std::size_t pictures = sheet.content.tiles.size();
    std::printf("wrote %s: %zu picture%s, %s\n", path.c_str(), pictures, pictures == 1 ? "" : "s",
                sheet.animation.empty() ? "no animation" : ("animation " + sheet.animation).c_str());
    // Missing materials are listed but leave the exit status at 0, since the sheet was written.
    for (const std::string& name : sheet.missingMaterials)
        std::printf("missing material %s (drawn in magenta)\n", name.c_str());
    return EXIT_WRITTEN;
}

}  // namespace

int main(int argc, char** argv)
{
    view::CommandLine line = view::ParseCommandLine(argc, argv);
    // Help is tested before errors, so a command line with both prints the usage to standard
    // output and succeeds.
    if (line.help) {
        std::fputs(view::UsageText().c_str(), stdout);
        return EXIT_WRITTEN;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "umbrix-view: %s\n%s", line.error.c_str(), view::UsageText().c_str());
        return EXIT_BAD_INPUT;
    }
    return Run(line.options);
}
