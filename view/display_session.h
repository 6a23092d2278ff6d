// The X display umbrix-view renders on: the one in DISPLAY, or an Xvfb of
// its own, started for the run and ended with it (also when the program
// fails, is interrupted or killed).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace view {

class DisplaySession {
public:
    // Uses DISPLAY when it is set; otherwise starts Xvfb on a display number
    // the server picks itself (-displayfd, so two runs never race for one),
    // reachable only with a fresh random cookie, and points DISPLAY and
    // XAUTHORITY at it while the session lasts. The cookie is a memory file
    // of this process, named through /proc: nothing of the session is ever
    // written to a disk or the temporary folder, so nothing can be left
    // behind, whatever ends the program. Null with `error` set when no
    // display can be had. `verbose` passes the server's messages through.
    static std::unique_ptr<DisplaySession> Open(bool verbose, std::string* error);

    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    const std::string& Name() const { return name_; }
    // The Xvfb started for this run, or 0 when DISPLAY was used.
    pid_t ServerProcess() const { return server_; }

private:
    DisplaySession() = default;
    std::string name_;
    pid_t server_ = 0;
    int cookie_ = -1;  // the memory file holding the cookie
    std::string previousAuthority_;
    bool hadAuthority_ = false;
};

}  // namespace view
