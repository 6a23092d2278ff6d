// Progress texts, their throttle, and the carriage-return-updated progress
// line on a terminal stream.
#include "progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal_text.h"
#include "utf8_text.h"

namespace app {

namespace {

// Builds progress texts and keeps a status and an activity on one terminal line that is
// overwritten in place. A report changes the state first, then Update draws, skips or erases. A
// skipped redraw is made up for by the next one, which is composed from the whole state. Other
// output to the terminal needs Clear first, or it would run into the text still on the line.
constexpr std::chrono::milliseconds kRedrawInterval{1000 / kProgressRedrawsPerSecond};
constexpr int kFallbackWidth = 80;
// Back to the line's start, and erase to its end.
constexpr const char* kReturn = "\r";
constexpr const char* kEraseToEnd = "\033[K";

std::string BaseName(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ByteCountText(std::uint64_t bytes)
{
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // Stops at the last unit, so 2048 TiB stays "2048.0 TiB". For 1572864 bytes, 1536 KiB becomes
    // "1.5 MiB".
    while (value >= 1024 && unit + 1 < sizeof units / sizeof units[0]) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string FileProgressText(const std::string& path, std::uint64_t bytes)
{
    return "Writing " + BaseName(path) + " (" + ByteCountText(bytes) + ")";
}

std::string ProgramProgressText(const std::string& program, const std::string& argument, double seconds)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "Converting " + BaseName(argument) + " with " + BaseName(program) + " (" + time + ")";
}

std::string ImportProgressText(const std::string& path, double seconds, double limit)
{
    char time[64];
    if (limit > 0)
        std::snprintf(time, sizeof time, "%.1f s of at most %g s", seconds, limit);
    else
        std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "Importing " + BaseName(path) + " (" + time + ")";
}

bool ProgressThrottle::Due()
{
    auto now = std::chrono::steady_clock::now();
    // The first call passes whatever the clock says. A refusal leaves lastDraw_ alone, so frequent
    // calls cannot put off the next draw.
    if (drawn_ && now - lastDraw_ < kRedrawInterval)
        return false;
    drawn_ = true;
    lastDraw_ = now;
    return true;
}

void ProgressState::SetStatus(const std::string& text, long percent)
{
    status_ = text;
    // Without the reset, a cleared status would leave its percentage standing alone.
    percent_ = text.empty() ? -1 : percent;
}

std::string ProgressState::Text() const
{
    std::string text = status_;
    if (percent_ >= 0)
        text += " (" + std::to_string(percent_) + "%)";
    if (!activity_.empty())
        text += (text.empty() ? "" : " - ") + activity_;
    return text;
}

ProgressLine::ProgressLine(std::FILE* out) : out_(out) {}

ProgressLine::~ProgressLine()
{
    Clear();
}

void ProgressLine::File(const std::string& path, std::uint64_t bytes, bool done)
{
    Activity(done ? "" : FileProgressText(path, bytes), done);
}

void ProgressLine::Program(const std::string& program, const std::string& argument, double seconds, bool done)
{
    Activity(done ? "" : ProgramProgressText(program, argument, seconds), done);
}

void ProgressLine::Activity(const std::string& text, bool done)
{
    // Must be read before SetActivity empties the activity. It is true only if there was one to
    // end, so a repeated "done" gets no extra draw.
    bool ended = done && state_.HasActivity();
    state_.SetActivity(done ? "" : text);
    Update(ended);
}

void ProgressLine::Status(const std::string& text, long percent)
{
    state_.SetStatus(text, percent);
    Update(false);
}

void ProgressLine::Update(bool activityEnded)
{
    std::string text = state_.Text();
    if (text.empty())
        Clear();
    else if (activityEnded || throttle_.Due())
        Draw(text);
}

void ProgressLine::Clear()
{
    if (!shown_)
        return;
    // Returns to the start without a line feed, so later output takes over the same row.
    std::fputs(kReturn, out_);
    std::fputs(kEraseToEnd, out_);
    std::fflush(out_);
    shown_ = false;
}

void ProgressLine::Draw(const std::string& text)
{
    // One column short of the width, so the line never wraps and the
    // carriage return always lands on its start.
    // Cut on a character's start, so no broken character ends the line.
    std::string::size_type room = static_cast<std::string::size_type>(Width() - 1);
    // Made safe before it is cut, because spelling out control characters lengthens the text.
    std::string shown = Utf8Prefix(TerminalSafe(text), room);
    std::fputs(kReturn, out_);
    std::fputs(shown.c_str(), out_);
    // Erasing after the text removes the tail of a longer previous one.
    std::fputs(kEraseToEnd, out_);
    std::fflush(out_);
    shown_ = true;
}

int ProgressLine::Width() const
{
    winsize size{};
    // A width of 0 or 1 is refused too, so Draw's Width() - 1 is at least 1.
    if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
        return size.ws_col;
    return kFallbackWidth;
}

}  // namespace app
