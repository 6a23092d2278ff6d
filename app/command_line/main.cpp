// The host program `umbrix`: loads a document and the plug-ins and runs one
// menu command, answered from the command line or in the terminal.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line_ui.h"
#include "converted_meshes.h"
#include "document_files.h"
#include "failure_report.h"
#include "host_ui.h"
#include "interactive_ui.h"
#include "launcher.h"
#include "list_commands.h"
#include "options.h"
#include "output_folder.h"
#include "plugin_host.h"
#include "preview_sheets.h"
#include "progress_line.h"
#include "scene_loader.h"
#include "signal_handling.h"
#include "standard_output.h"
#include "transcript.h"

namespace {

constexpr int kExitReturnedTrue = 0;
constexpr int kExitReturnedFalse = 1;
constexpr int kExitDidNotRun = 2;
constexpr int kExitRanWithFailures = 3;
// As a shell reports a program ended by Ctrl-C.
constexpr int kExitInterrupted = 128 + SIGINT;

int NotRun(const std::string& reason)
{
    std::fprintf(stderr, "umbrix: %s\n", reason.c_str());
    return kExitDidNotRun;
}

// A Ctrl-C stopped the run: the command at its next check, the files
// being written as they failed.
int Interrupted()
{
    std::fputs("umbrix: interrupted; the files finished before it are whole, no other was written\n", stderr);
    return kExitInterrupted;
}

// The plug-ins folder built or installed beside the program.
std::string DefaultPluginsFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "plugins";
    return (program.parent_path().parent_path() / "plugins").string();
}

std::string CurrentFolder()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string(".") : folder.string();
}

host::DocumentPtr LoadScene(const app::Options& options, std::string* error)
{
    if (!options.scene)
        return host::MakeDemoDocument();
    std::error_code ignored;
    if (std::filesystem::is_directory(*options.scene, ignored)) {
        *error = "\"" + *options.scene + "\" is a folder, not a scene file";
        return nullptr;
    }
    host::ImportOptions import;
    import.take = options.take;
    if (options.fps)
        import.fps = *options.fps;
    if (options.importTimeout)
        import.timeLimitSeconds = *options.importTimeout;
    // On a terminal, an import that takes a while says which file it reads
    // and for how long.
    std::unique_ptr<app::ProgressLine> line;
    if (isatty(STDERR_FILENO)) {
        line = std::make_unique<app::ProgressLine>(stderr);
        import.progress = [&line, scene = *options.scene](double seconds, double limit, bool done) {
            if (done || seconds >= app::kImportProgressAfterSeconds)
                line->Activity(app::ImportProgressText(scene, seconds, limit), done);
        };
    }
    if (options.maxSamples)
        import.maxSamples = static_cast<std::uint64_t>(*options.maxSamples);
    return host::LoadDocument(*options.scene, import, error);
}

// Makes `folder` (and its parents) unless it is there; false with the reason.
bool MakeFolder(const std::string& folder, std::string* error)
{
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (!failure && std::filesystem::is_directory(folder, failure))
        return true;
    *error = "cannot make the folder \"" + folder + "\": " +
             (failure ? failure.message() : std::string("something else has that name"));
    return false;
}

// Conversion was asked for, OGRE XML files were written, and no program was
// run on any of them: no converter was located. The plug-in may say so in
// a message box, or not at all; to the host it is a failure of the run.
void NoteUnconverted(const app::ConvertedMeshes& record)
{
    if (record.WrittenXmlCount() == 0 || record.Launches() != 0)
        return;
    std::string what = "was not converted";
    if (record.WrittenXmlCount() > 1)
        what = "and " + std::to_string(record.WrittenXmlCount() - 1) + " more OGRE XML files were not converted";
    host::NoteFailure({record.FirstWrittenXml(), "", what,
                       "no converter is located (\"Locate converter...\" in the dialog, or --converter PROGRAM)", ""});
}

// Restores the host's UI and event listener when the run ends.
class HostBinding {
public:
    HostBinding(host::HostUi* ui, host::EventListener* listener)
        : previousUi_(host::SetHostUi(ui)), previousListener_(host::SetEventListener(listener))
    {
    }
    ~HostBinding()
    {
        host::SetEventListener(previousListener_);
        host::SetHostUi(previousUi_);
    }
    HostBinding(const HostBinding&) = delete;
    HostBinding& operator=(const HostBinding&) = delete;

private:
    host::HostUi* previousUi_;
    host::EventListener* previousListener_;
};

int Run(const app::Options& options)
{
    std::string error;
    host::DocumentPtr document = LoadScene(options, &error);
    if (!document && host::BreakRequested())
        return Interrupted();
    if (!document)
        return NotRun("cannot load the scene: " + error);

    host::PluginHost plugins;
    std::string pluginsFolder = options.pluginsFolder ? *options.pluginsFolder : DefaultPluginsFolder();
    if (!plugins.LoadFolder(pluginsFolder, &error))
        return NotRun("cannot load the plug-ins in \"" + pluginsFolder + "\": " + error);
    if (options.pluginHome) {
        if (!MakeFolder(*options.pluginHome, &error))
            return NotRun("--plugin-home: " + error);
        host::SetPluginHomeOverride(*options.pluginHome);
    }
    if (options.converterTimeout)
        host::SetLaunchTimeLimit(*options.converterTimeout);
    if (options.lockTimeout)
        host::SetOutputLockTimeLimit(*options.lockTimeout);

    // Opened before anything runs, so a run without events still leaves one
    // (empty) transcript.
    app::Transcript transcript;
    if (options.transcript && !transcript.Open(*options.transcript, options.scene, &error))
        return NotRun(error);

    if (options.list) {
        std::fputs(app::ListCommands(plugins, document.get()).c_str(), stdout);
        return kExitReturnedTrue;
    }
    const host::RegisteredCommand* command = plugins.FindCommand(options.command);
    if (command == nullptr)
        return NotRun("no command \"" + options.command + "\" is registered by the plug-ins in \"" +
                      pluginsFolder + "\"");

    std::unique_ptr<host::HostUi> ui;
    app::CommandLineUi* commandLine = nullptr;
    app::InteractiveUi* interactive = nullptr;
    if (options.interactive) {
        std::string why;
        if (!app::InteractiveUi::Available(&why))
            return NotRun("--interactive: " + why);
        auto person = std::make_unique<app::InteractiveUi>(options.preview);
        interactive = person.get();
        ui = std::move(person);
    } else {
        auto answers = std::make_unique<app::CommandLineUi>(options.answers, options.output, CurrentFolder());
        commandLine = answers.get();
        ui = std::move(answers);
    }
    Bool result = 0;
    app::ConvertedMeshes converted(options.transcript ? &transcript : nullptr);
    host::TakeFailures();
    {
        HostBinding binding(ui.get(), &converted);
        result = plugins.Execute(*command, document.get());
        bool conversionAsked = interactive ? interactive->ConversionAsked() : commandLine->ConversionAsked();
        if (result && conversionAsked)
            NoteUnconverted(converted);
        if (options.transcript)
            transcript.OnResult(result);
    }
    // The previews are the host's own doing, after the command: shown on
    // the UI, kept out of the transcript.
    std::optional<app::PreviewOutcome> previews;
    bool preview = interactive ? interactive->Preview() : options.preview;
    if (preview && result) {
        HostBinding binding(ui.get(), nullptr);
        previews = app::RenderPreviews(converted.Meshes(), converted.Scenes(), app::ViewerBesideThisProgram(),
                                      document->GetFps());
    }
    std::optional<std::string> answerError = commandLine != nullptr ? commandLine->Error() : std::nullopt;
    // The run's files are in place: another run may have the folder now.
    const std::string lockRefusal = host::OutputFolderRefusal();
    host::ReleaseOutputFolder();
    ui.reset();  // the interactive terminal prints what it showed
    if (previews)
        std::fputs(app::PreviewReport(*previews).c_str(), stdout);
    if (!transcript.Close(&error))
        std::fprintf(stderr, "umbrix: %s\n", error.c_str());
    if (answerError)
        return NotRun(*answerError + "; nothing was exported");
    if (!lockRefusal.empty() && !host::BreakRequested())
        return NotRun(lockRefusal + "; nothing was exported");
    // Standard output is written as messages come; a failure (a closed
    // pipe) is one of the failures the host saw.
    if (std::optional<std::string> failure = app::StandardOutputFailure())
        host::NoteFailure({"standard output", "", "could not be written", *failure, ""});
    // After the UI has ended, so a terminal shows the list whole.
    std::vector<host::HostFailure> failures = host::TakeFailures();
    std::fputs(app::FailureReport(failures).c_str(), stderr);
    if (host::BreakRequested())
        return Interrupted();
    if (!result)
        return kExitReturnedFalse;
    return failures.empty() ? kExitReturnedTrue : kExitRanWithFailures;
}

}  // namespace

int main(int argc, char** argv)
{
    app::Options options;
    std::string error;
    if (!app::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "umbrix: %s\n%s", error.c_str(), app::UsageText());
        return kExitDidNotRun;
    }
    if (options.help) {
        std::fputs(app::UsageText(), stdout);
        return kExitReturnedTrue;
    }
    host::InstallSignalHandling();
    return Run(options);
}
