// The host's person when nobody sits at a terminal: answers the dialog,
// the file selectors and the message boxes from the command line.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "host_ui.h"
#include "options.h"
#include "progress_line.h"

namespace app {

class CommandLineUi : public host::HostUi {
public:
    // `workingFolder` is where the default targets lie.
    CommandLineUi(const DialogAnswers& answers, std::optional<std::string> output, std::string workingFolder);
    ~CommandLineUi() override;

    // Performs every answer in the dialog through its own handlers, then
    // presses OK or Cancel. On an error it stops and leaves the dialog open,
    // which the host then closes through its window.
    void RunDialog(host::DialogModel& dialog) override;
    std::optional<std::string> SelectFile(const std::string& title, LONG mode, const std::string& current) override;
    void ShowMessage(const std::string& text) override;
    void ShowConsole(const std::string& line) override;
    void FileProgress(const std::string& path, std::uint64_t bytes, bool done) override;
    void ProgramProgress(const std::string& program, const std::string& argument, double seconds,
                         bool done) override;
    void Status(const std::string& text, LONG percent) override;
    // On standard error, as "umbrix: TEXT".
    void Note(const std::string& text) override;

    // The first answer that could not be given, if any (a command-line error).
    const std::optional<std::string>& Error() const { return error_; }
    // Whether OK was pressed with "Convert XML files" on.
    bool ConversionAsked() const { return conversionAsked_; }

private:
    bool Answer(host::DialogModel& dialog);
    // The answers to "Save as..." and "Select a directory...": what a person
    // could pick there, or nullopt with the reason kept as the error.
    std::optional<std::string> SaveTarget();
    std::optional<std::string> DirectoryTarget();
    // The answer to the selector of "Locate converter..." or "Locate mesh
    // upgrader...": --converter's or --upgrader's program, when it can run;
    // else nullopt with the reason kept as the error.
    std::optional<std::string> ProgramTarget(const char* option, const std::string& path);
    // --mesh-version: chooses the entry of that label.
    bool ChooseMeshVersion(host::DialogModel& dialog);
    // Presses a "Locate ..." button, whose selector `locating` marks.
    bool PressLocate(host::DialogModel& dialog, const char* option, const char* label, bool* locating);
    void Fail(std::string reason);
    void PrintLine(const std::string& text);

    DialogAnswers answers_;
    std::optional<std::string> output_;
    std::string workingFolder_;
    std::string chosenObject_;
    bool locatingConverter_ = false;
    bool locatingUpgrader_ = false;
    bool conversionAsked_ = false;
    std::optional<std::string> error_;
    std::unique_ptr<ProgressLine> progress_;  // only on a terminal
    bool stdoutIsTerminal_ = false;
};

}  // namespace app
