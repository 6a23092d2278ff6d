// Running other programs.
#pragma once

#include "c4d_file.h"

// Runs `program` with `file` as its one argument (no shell), waits for it
// and returns true only when it ran and exited with status 0.
Bool GeExecuteProgram(const Filename& program, const Filename& file);
