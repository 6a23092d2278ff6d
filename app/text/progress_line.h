// One line of progress on a terminal: the file being written with its bytes
// so far, or the program being run with how long it has taken. The texts and
// the redraw throttle are shared with the interactive terminal's status line.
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

class ProgressLine {
public:
    // Draws on `out`, which must be a terminal.
    explicit ProgressLine(std::FILE* out);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void File(const std::string& path, std::uint64_t bytes, bool done);
    void Program(const std::string& program, const std::string& argument, double seconds, bool done);
    // Clears the line (before other output).
    void Clear();

private:
    void Draw(const std::string& text);
    int Width() const;

    std::FILE* out_;
    bool shown_ = false;
    ProgressThrottle throttle_;
};

}  // namespace app
