// The closing output of a run in which the host saw failures.
#include "failure_report.h"

#include "display_text.h"
#include "json_text.h"
#include "terminal_text.h"

namespace app {

namespace {

constexpr const char* kPrefix = "umbrix: ";

}  // namespace

std::string FailureLine(const host::HostFailure& failure)
{
    // A file named after a huge object name is shown shortened.
    const std::string file = host::ShortenedForDisplay(failure.file, host::kShownMessageBytes);
    std::string line = JsonString(file) + ": " + SingleLine(failure.what);
    if (!failure.detail.empty())
        line += ": " + SingleLine(failure.detail);
    if (!failure.log.empty())
        line += " (log: " + SingleLine(failure.log) + ")";
    return line;
}

std::string FailureReport(const std::vector<host::HostFailure>& failures)
{
    if (failures.empty())
        return "";
    std::string count = std::to_string(failures.size()) + (failures.size() == 1 ? " failure" : " failures");
    std::string report = kPrefix + std::string("the command ran, but the host saw ") + count + ":\n";
    for (const host::HostFailure& failure : failures)
        report += kPrefix + FailureLine(failure) + "\n";
    return report;
}

}  // namespace app
