// The rows as printed, and the count of missed goals the driver exits with.
#include "report.h"

#include <cstdio>
#include <vector>

namespace bench {
namespace {

struct Row {
    std::string target, figure, goal;
    bool met;
};
std::vector<Row> rows;

}  // namespace

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void Report(const std::string& target, const std::string& figure, const std::string& goal, bool met)
{
    rows.push_back({target, figure, goal, met});
    std::printf("%-46s %-16s %-14s %s\n", target.c_str(), figure.c_str(), goal.c_str(),
                goal.empty() ? "" : (met ? "met" : "MISSED"));
    std::fflush(stdout);
}

int MissedTargets()
{
    int missed = 0;
    for (const Row& row : rows)
        missed += row.goal.empty() || row.met ? 0 : 1;
    return missed;
}

}  // namespace bench
