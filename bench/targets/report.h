// The targets' table: one row per figure, with its goal and whether the
// figure meets it, printed as it is measured.
#pragma once

#include <string>

namespace bench {

// `value` through a printf format of one number ("%.2f s").
std::string Format(const char* format, double value);

// Prints a row; an empty goal is a figure shown beside the targets.
void Report(const std::string& target, const std::string& figure, const std::string& goal, bool met);

// The rows reported so far whose goal was missed.
int MissedTargets();

}  // namespace bench
