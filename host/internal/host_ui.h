// The person on the other side of the host: who answers dialogs, file
// selectors and message boxes, who sees console lines, progress and the
// status line, the record of every host event (the transcript), and the
// failures the host saw while a command ran.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "c4d_types.h"

class GeModalDialog;

namespace host {

class DialogModel;

// A failure the host saw while a command ran: a file it could not write, or
// a program run (the converter) that did not give a whole output.
struct HostFailure {
    std::string file;    // the file concerned, as the plug-in named it
    std::string program; // the program that was run on it; empty for a file not written
    std::string what;    // what failed, e.g. "OgreXMLConverter exited with status 1"
    std::string detail;  // the program's own error line or the system's reason; may be empty
    std::string log;     // where the program's output and log were kept; may be empty
};

// Answers what the host asks of a person.
class HostUi {
public:
    virtual ~HostUi() = default;
    // Works in an open modal dialog until it closes. Returning while it is
    // still open closes it through its window (the host's cancel action).
    virtual void RunDialog(DialogModel& dialog) = 0;
    // A file (mode 0 open, 1 save) or directory (mode 2); nullopt when
    // cancelled. `current` is the name the selector was opened on (empty
    // when none), e.g. the converter remembered before.
    virtual std::optional<std::string> SelectFile(const std::string& title, LONG mode,
                                                  const std::string& current) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowConsole(const std::string& line) = 0;
    // Progress of a file being written: called now and then, and once with done.
    virtual void FileProgress(const std::string& /*path*/, std::uint64_t /*bytes*/, bool /*done*/) {}
    // Progress of a program run by the launcher.
    virtual void ProgramProgress(const std::string& /*program*/, const std::string& /*argument*/,
                                 double /*seconds*/, bool /*done*/) {}
    // The status line: its text, the bar of the current step (0..100, or -1
    // for none), both empty again with an empty text.
    virtual void Status(const std::string& /*text*/, LONG /*percent*/) {}
    // A failure as it happens (NoteFailure).
    virtual void Failure(const HostFailure& /*failure*/) {}
    // A note of the host's own, not the command's: a wait for another run's
    // lock on the folder, an answer the dialog took otherwise. On standard
    // error unless the UI shows it.
    virtual void Note(const std::string& text);
};

// Receives every host event in order.
class EventListener {
public:
    virtual ~EventListener() = default;
    virtual void OnDialog(const std::string& title, LONG result) = 0;
    virtual void OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path) = 0;
    virtual void OnMessage(const std::string& text) = 0;
    virtual void OnConsole(const std::string& text) = 0;
    virtual void OnLaunch(const std::string& program, const std::string& argument, bool ok) = 0;
    virtual void OnResult(LONG value) = 0;
    // A new status text (not every change of its bar).
    virtual void OnStatus(const std::string& /*text*/) {}
    virtual void OnFailure(const HostFailure& /*failure*/) {}
    // A file written whole: closed after writing, in its place.
    virtual void OnWritten(const std::string& /*path*/) {}
};

// The host's current UI; without one, dialogs close through their window,
// selectors are cancelled and messages go to standard output.
// SetHostUi returns the UI it replaces.
HostUi* SetHostUi(HostUi* ui);
HostUi& GetHostUi();

// The host's current event listener (null: none).
EventListener* SetEventListener(EventListener* listener);
EventListener* GetEventListener();

// Counts a message box shown (MessageDialog) and keeps its text: a file
// the command gives up (BaseFile::Abandon) has the command's last message
// since it was opened as its reason.
void CountMessage(const std::string& text);
std::uint64_t MessagesShown();
const std::string& LastMessage();

// Records a failure for the end of the run and tells the UI and the listener.
void NoteFailure(const HostFailure& failure);
// The failures noted since the last call, in order; the record is empty again.
std::vector<HostFailure> TakeFailures();

}  // namespace host
