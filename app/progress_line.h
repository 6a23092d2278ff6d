// One line of progress on a terminal: the file being written with its bytes
// so far, or the program being run with how long it has taken.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

class ProgressLine {
public:
    // Draws on `out`, which must be a terminal.
    explicit ProgressLine(std::FILE* out);
    void File(const std::string& path, std::uint64_t bytes, bool done);
    void Program(const std::string& program, const std::string& argument, double seconds, bool done);
    // Clears the line (before other output).
    void Clear();

private:
    std::FILE* out_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace app
