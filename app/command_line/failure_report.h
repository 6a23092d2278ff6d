// The closing output of a run in which the host saw failures: a heading
// and one line per failure, for standard error.
#pragma once

#include <string>
#include <vector>

#include "host_ui.h"

namespace app {

// One failure on one line: the file (as a JSON string), what failed, the
// program's own error line or the system's reason, and where the log was
// kept; control characters made visible.
std::string FailureLine(const host::HostFailure& failure);

// Every line of the report, each ending in a line break; empty without failures.
std::string FailureReport(const std::vector<host::HostFailure>& failures);

}  // namespace app
