// Making an input's sheet from OGRE's start to the encoded PNG.
#include "mesh_sheet.h"

#include <new>
#include <stdexcept>

#include <Ogre.h>

#include "command_line.h"
#include "contact_sheet.h"
#include "ogre_runtime.h"
#include "picture.h"
#include "sheet_composer.h"

namespace view {

namespace {

// Runs one input through OGRE's start, the given renderer, the composer and the PNG encoder, and
// returns either the picture with its summary and notes or a status with a message. Each step runs
// only if the one before it succeeded. Exceptions from the renderer are turned into a
// SheetFailure, whose badInput flag then picks the exit status.
ViewResult Failure(int status, const std::string& error)
{
    ViewResult result;
    result.status = status;
    result.error = error;
    return result;
}

// Renders the sheet; what OGRE throws while it handles the input is the
// input's fault (OGRE trusts the file's counts and indices).
bool Render(SheetRenderer render, OgreRuntime& ogre, const ViewOptions& options, RenderedSheet* sheet,
            SheetFailure* failure)
{
    // Used only for exceptions; a renderer that returns false fills in `failure` itself, and that
    // passes through unchanged.
    auto fail = [&](const std::string& reason) {
        failure->badInput = true;
        failure->message = "cannot show " + options.mesh + ": " + reason;
        return false;
    };
    // Ogre::Exception and std::bad_alloc both derive from std::exception, so the general handler
    // has to come last.
    try {
        return render(ogre, options, sheet, failure);
    } catch (const Ogre::Exception& problem) {
        return fail("OGRE failed on it: " + problem.getDescription());
    } catch (const std::bad_alloc&) {
        return fail("OGRE ran out of memory on it (a count in the file may be corrupt)");
    } catch (const std::exception& problem) {
        return fail(std::string("OGRE failed on it: ") + problem.what());
    }
}

}  // namespace

ViewResult MakeSheet(SheetRenderer render, const ViewOptions& options, const std::string& display, int logChannel)
{
    std::string reason;
    // Held until the function returns, because EncodePng still needs OGRE's image codec after the
    // rendering is done.
    std::unique_ptr<OgreRuntime> ogre = OgreRuntime::Start(options.verbose, logChannel, &reason);
    if (!ogre)
        return Failure(kExitNotMade, "OGRE cannot render on display " + display + ": " + reason);
    RenderedSheet sheet;
    SheetFailure failure;
    if (!Render(render, *ogre, options, &sheet, &failure))
        return Failure(failure.badInput ? kExitBadInput : kExitNotMade, failure.message);
    ViewResult result;
    Picture picture = ComposeSheet(sheet.content, options.tileSize, &reason);
    // A width of 0 means that composing failed; EncodePng is then skipped, so `reason` still holds
    // the composer's message.
    if (picture.width == 0 || !EncodePng(picture, &result.picture, &reason))
        return Failure(kExitNotMade, reason);
    result.status = kExitWritten;
    result.summary = sheet.summary;
    for (const SheetNote& note : sheet.content.notes)
        result.notes.push_back(note.text);
    return result;
}

ViewResult MakeMeshSheet(const ViewOptions& options, const std::string& display, int logChannel)
{
    return MakeSheet(RenderContactSheet, options, display, logChannel);
}

}  // namespace view
