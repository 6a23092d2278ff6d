// The host's interactive terminal: a person answers the dialog, the file
// selectors and the message boxes; console lines, progress, the host's
// notes (the range the dialog took instead of the one given) and its
// status line are shown while curses runs, a failed program's own error
// line under the message box that follows it, and message and console
// texts are printed to standard output once curses has ended, so nothing
// is lost.
#include "interactive_ui.h"

#include <cstdio>
#include <iostream>
#include <utility>
#include <vector>

#include "curses_screen.h"
#include "dialog_gadgets.h"
#include "dialog_notes.h"
#include "dialog_view.h"
#include "message_box.h"
#include "path_prompt.h"
#include "progress_line.h"

namespace app {

namespace {

// The host's own choice, offered beside every dialog of the command.
constexpr const char* kPreviewLabel = "Preview: render a sheet of each converted mesh (umbrix-view)";

// What the note under a message box says about a failed program.
std::string FailureNote(const host::HostFailure& failure)
{
    std::string note = failure.what;
    if (!failure.detail.empty())
        note += ":\n" + failure.detail;
    if (!failure.log.empty())
        note += "\nLog: " + failure.log;
    return note;
}

}  // namespace

struct InteractiveUi::Screen {
    CursesScreen curses;
    // Message box and console texts shown while curses ran, in order.
    std::vector<std::string> kept;
    // The host's own notes shown while curses ran.
    std::vector<std::string> notes;
    ProgressThrottle throttle;
    std::vector<HostCheckBox> hostBoxes;
    ProgressState progress;
    // Notes about failed programs for the next message box.
    std::string pendingNote;
    // The object chosen in the last dialog.
    std::string chosenObject;

    bool Ready()
    {
        std::string why;
        if (curses.Start(&why))
            return true;
        std::cerr << "umbrix: cannot use the terminal: " << why << "\n";
        return false;
    }

    // Shows the progress state: throttled while it changes, at once when an
    // activity ends.
    void ShowProgress(bool activityEnded)
    {
        if (!curses.Started() || !(activityEnded || throttle.Due()))
            return;
        if (activityEnded)
            curses.RepaintAll();  // others may have written to the terminal meanwhile
        curses.SetProgress(progress.Text());
        curses.Redraw();
    }
    void ShowActivity(const std::string& text, bool done)
    {
        bool ended = done && progress.HasActivity();
        progress.SetActivity(done ? "" : text);
        ShowProgress(ended);
    }
};

InteractiveUi::InteractiveUi(bool preview) : screen_(std::make_unique<Screen>())
{
    screen_->hostBoxes.push_back({kPreviewLabel, preview});
}

bool InteractiveUi::Preview() const
{
    return screen_->hostBoxes.front().checked;
}

InteractiveUi::~InteractiveUi()
{
    std::vector<std::string> kept = std::move(screen_->kept);
    std::vector<std::string> notes = std::move(screen_->notes);
    screen_.reset();  // leaves curses mode
    for (const std::string& text : kept)
        std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
    for (const std::string& text : notes)
        std::fprintf(stderr, "umbrix: %s\n", text.c_str());
}

bool InteractiveUi::Available(std::string* why)
{
    return CursesScreen::Usable(why);
}

void InteractiveUi::RunDialog(host::DialogModel& dialog)
{
    if (!screen_->Ready())
        return;
    RunDialogView(screen_->curses, dialog, screen_->hostBoxes);
    screen_->chosenObject = ChosenEntryLabel(dialog, kObjectsLabel);
    conversionAsked_ = IsChecked(dialog, kConvertLabel);
    // Said as on the command line, once the person pressed OK.
    if (std::optional<std::string> reset = RangeResetNote(dialog); reset && dialog.Closed() && dialog.Result() != 0)
        Note(*reset);
}

std::optional<std::string> InteractiveUi::SelectFile(const std::string& title, LONG mode, const std::string& current)
{
    if (!screen_->Ready())
        return std::nullopt;
    return PromptForPath(screen_->curses, {title, SelectorMode(title, mode), current, screen_->chosenObject});
}

void InteractiveUi::ShowMessage(const std::string& text)
{
    if (!screen_->Ready()) {
        std::fputs((text + "\n").c_str(), stdout);
        return;
    }
    screen_->kept.push_back(text);
    ShowMessageBox(screen_->curses, text, std::exchange(screen_->pendingNote, ""));
}

void InteractiveUi::ShowConsole(const std::string& line)
{
    if (!screen_->curses.Started()) {
        std::fputs((line + "\n").c_str(), stdout);
        return;
    }
    screen_->kept.push_back(line);
    screen_->curses.AddLog(line);
    screen_->curses.Redraw();
}

void InteractiveUi::FileProgress(const std::string& path, std::uint64_t bytes, bool done)
{
    screen_->ShowActivity(FileProgressText(path, bytes), done);
}

void InteractiveUi::ProgramProgress(const std::string& program, const std::string& argument, double seconds,
                                    bool done)
{
    screen_->ShowActivity(ProgramProgressText(program, argument, seconds), done);
}

void InteractiveUi::Status(const std::string& text, LONG percent)
{
    screen_->progress.SetStatus(text, percent);
    screen_->ShowProgress(text.empty());
}

void InteractiveUi::Note(const std::string& text)
{
    if (!screen_->curses.Started()) {
        std::fprintf(stderr, "umbrix: %s\n", text.c_str());
        return;
    }
    screen_->notes.push_back(text);
    screen_->curses.AddLog(text);
    screen_->curses.Redraw();
}

void InteractiveUi::Failure(const host::HostFailure& failure)
{
    if (failure.program.empty())
        return;  // the host's own message box says it
    std::string& note = screen_->pendingNote;
    note += (note.empty() ? "" : "\n") + FailureNote(failure);
}

}  // namespace app
