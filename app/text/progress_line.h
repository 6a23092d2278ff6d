// Progress on a terminal: the host's status line ("Exporting 12 of 3000:
// Body", with its bar) and the current activity, a file being written with
// its bytes so far or a program being run with how long it has taken. The
// texts, their composition and the redraw throttle are shared with the
// interactive terminal's status line; ProgressLine draws them on one
// carriage-return-updated line of a terminal stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

// At most this many redraws of a progress display per second.
constexpr int kProgressRedrawsPerSecond = 10;

// "Writing NAME (12.5 KiB)", NAME being the file's name without its folder.
std::string FileProgressText(const std::string& path, std::uint64_t bytes);
// "Converting NAME with PROGRAM (2.4 s)".
std::string ProgramProgressText(const std::string& program, const std::string& argument, double seconds);
// "Importing NAME (2.4 s of at most 30 s)"; without "of ..." when there is no limit.
std::string ImportProgressText(const std::string& path, double seconds, double limit);
// An import is shown once it has taken this long.
constexpr double kImportProgressAfterSeconds = 1;
// A byte count for people: "812 bytes", "12.5 KiB", "3.0 MiB".
std::string ByteCountText(std::uint64_t bytes);

// Lets a redraw through when the last one is long enough ago.
class ProgressThrottle {
public:
    bool Due();

private:
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// What a progress display shows: "STATUS (40%) - ACTIVITY", each part
// left out while it is empty.
class ProgressState {
public:
    // The host's status line; an empty text clears it (and its bar).
    void SetStatus(const std::string& text, long percent);
    // The current activity; empty when it is done.
    void SetActivity(const std::string& text) { activity_ = text; }
    bool HasActivity() const { return !activity_.empty(); }
    std::string Text() const;

private:
    std::string status_;
    long percent_ = -1;
    std::string activity_;
};

class ProgressLine {
public:
    // Draws on `out`, which must be a terminal.
    explicit ProgressLine(std::FILE* out);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void File(const std::string& path, std::uint64_t bytes, bool done);
    void Program(const std::string& program, const std::string& argument, double seconds, bool done);
    // Any other activity: its text, empty again when done.
    void Activity(const std::string& text, bool done);
    // The host's status line (percent -1: no bar).
    void Status(const std::string& text, long percent);
    // Clears the line (before other output); the next update draws it again.
    void Clear();

private:
    // Shows the state: throttled while it changes, at once when an
    // activity ends, cleared when nothing is left to show.
    void Update(bool activityEnded);
    void Draw(const std::string& text);
    int Width() const;

    std::FILE* out_;
    bool shown_ = false;
    ProgressState state_;
    ProgressThrottle throttle_;
};

}  // namespace app
