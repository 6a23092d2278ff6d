// The host's interactive terminal: dialogs, file selectors and message
// boxes answered by a person, drawn with ncurses.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host_ui.h"

namespace app {

class InteractiveUi : public host::HostUi {
public:
    // `preview`: the host's "preview sheets" check box starts checked.
    explicit InteractiveUi(bool preview);
    ~InteractiveUi() override;

    // What the person left the host's "preview sheets" check box at.
    bool Preview() const;
    // Whether the plug-in's dialog closed with "Convert XML files" on.
    bool ConversionAsked() const { return conversionAsked_; }

    // False, with the reason, when standard input or output is not a terminal.
    static bool Available(std::string* why);

    void RunDialog(host::DialogModel& dialog) override;
    std::optional<std::string> SelectFile(const std::string& title, LONG mode, const std::string& current) override;
    void ShowMessage(const std::string& text) override;
    void ShowConsole(const std::string& line) override;
    void FileProgress(const std::string& path, std::uint64_t bytes, bool done) override;
    void ProgramProgress(const std::string& program, const std::string& argument, double seconds,
                         bool done) override;
    void Status(const std::string& text, LONG percent) override;
    // A program's failure is shown under the next message box (the one
    // the plug-in shows about it).
    void Failure(const host::HostFailure& failure) override;
    // Shown in the log while curses runs, and on standard error once it
    // has ended.
    void Note(const std::string& text) override;

private:
    struct Screen;
    std::unique_ptr<Screen> screen_;
    bool conversionAsked_ = false;
};

}  // namespace app
