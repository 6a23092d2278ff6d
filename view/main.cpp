// umbrix-view: renders a contact sheet of a binary OGRE mesh, or a picture
// of an OGRE scene file, with OGRE.
// The program opens the display, has a worker process load and render the
// input, and writes the sheet the worker hands back: a corrupt mesh can
// kill the worker, never the program.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "display_session.h"
#include "mesh_sheet.h"
#include "scene_picture.h"
#include "view_input.h"
#include "view_result.h"
#include "whole_file.h"
#include "worker.h"

namespace {

// Returns the status it was given, so a caller can report and leave in one return statement.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "umbrix-view: %s\n", message.c_str());
    return status;
}

// A worker that ended without its result: how, and what OGRE did last.
int WorkerFailed(const std::string& input, const view::WorkerEnd& end)
{
    if (end.how == view::WorkerEnd::kNotStarted)
        return Fail(view::kExitNotMade, "cannot start a process to render " + input + ": " + end.detail);
    std::string last =
        end.lastLogLine.empty() ? "OGRE had logged nothing" : "OGRE's last log line: " + end.lastLogLine;
    if (end.how == view::WorkerEnd::kKilled)
        return Fail(view::kExitBadInput, "cannot show " + input + ": OGRE crashed on it (" + end.detail + "); " + last);
    return Fail(view::kExitNotMade,
                "cannot show " + input + ": its renderer ended with " + end.detail + " before it finished; " + last);
}

// What the worker makes of each kind of input.
view::Work WorkOn(view::InputKind kind, const view::ViewOptions& options, const std::string& display)
{
    switch (kind) {
    case view::InputKind::kMesh:
        return [&options, display](int logChannel) { return view::MakeMeshSheet(options, display, logChannel); };
    case view::InputKind::kScene:
        return [&options, display](int logChannel) {
            return view::MakeSheet(view::RenderScenePicture, options, display, logChannel);
        };
    }
    return {};
}

int Run(const view::ViewOptions& options)
{
    std::string reason;
    view::InputKind kind;
    if (!view::ClassifyInput(options.mesh, &kind, &reason))
        return Fail(view::kExitBadInput, reason);
    std::unique_ptr<view::DisplaySession> display = view::DisplaySession::Open(options.verbose, &reason);
    if (!display)
        return Fail(view::kExitNotMade, "no display to render on: " + reason);
    view::ViewResult result;
    view::WorkerEnd end = view::RunInWorker(WorkOn(kind, options, display->Name()), &result);
    if (end.how != view::WorkerEnd::kFinished)
        return WorkerFailed(options.mesh, end);
    if (result.status != view::kExitWritten)
        return Fail(result.status, result.error);
    std::string path = view::SheetPath(options);
    if (!view::WriteWholeFile(path, result.picture, &reason))
        return Fail(view::kExitNotMade, reason);
    std::printf("wrote %s: %s\n", path.c_str(), result.summary.c_str());
    for (const std::string& note : result.notes)
        std::printf("%s\n", note.c_str());
    return view::kExitWritten;
}

}  // namespace

int main(int argc, char** argv)
{
    view::CommandLine line = view::ParseCommandLine(argc, argv);
    if (line.help) {
        std::fputs(view::UsageText().c_str(), stdout);
        return view::kExitWritten;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "umbrix-view: %s\n%s", line.error.c_str(), view::UsageText().c_str());
        return view::kExitBadInput;
    }
    return Run(line.options);
}
