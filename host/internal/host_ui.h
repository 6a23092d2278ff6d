// The person on the other side of the host: who answers dialogs, file
// selectors and message boxes, who sees console lines and progress, and
// the record of every host event (the transcript).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "c4d_types.h"

class GeModalDialog;

namespace host {

class DialogModel;

// Answers what the host asks of a person.
class HostUi {
public:
    virtual ~HostUi() = default;
    // Works in an open modal dialog until it closes. Returning while it is
    // still open closes it through its window (the host's cancel action).
    virtual void RunDialog(DialogModel& dialog) = 0;
    // A file (mode 0 open, 1 save) or directory (mode 2); nullopt when cancelled.
    virtual std::optional<std::string> SelectFile(const std::string& title, LONG mode) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void ShowConsole(const std::string& line) = 0;
    // Progress of a file being written: called now and then, and once with done.
    virtual void FileProgress(const std::string& /*path*/, std::uint64_t /*bytes*/, bool /*done*/) {}
    // Progress of a program run by the launcher.
    virtual void ProgramProgress(const std::string& /*program*/, const std::string& /*argument*/,
                                 double /*seconds*/, bool /*done*/) {}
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
};

// The host's current UI; without one, dialogs close through their window,
// selectors are cancelled and messages go to standard output.
// SetHostUi returns the UI it replaces.
HostUi* SetHostUi(HostUi* ui);
HostUi& GetHostUi();

// The host's current event listener (null: none).
EventListener* SetEventListener(EventListener* listener);
EventListener* GetEventListener();

}  // namespace host
