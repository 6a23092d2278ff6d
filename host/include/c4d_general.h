// Running other programs, and the person's request to stop.
#pragma once

#include "c4d_file.h"

// Runs `program` on `file` and waits for it. The program really runs, as a
// process of its own without a shell, on a copy of `file` in a fresh
// scratch folder that is its working folder, with the copy's name as its
// one argument; at the host's time limit it and everything it started are
// stopped. True only when it ran, exited with status 0 and wrote at least
// one file there, none of them empty, and those files have replaced the
// files of the same names beside `file` (each one at once, by a rename).
// Otherwise no file beside `file` has changed, the host reports the failure
// with the program's own error line, and keeps the program's output and
// log in the scratch folder.
Bool GeExecuteProgram(const Filename& program, const Filename& file);

// True once the person has asked the running command to stop (Ctrl-C in
// the host program). Long work polls it and ends early, leaving no
// partial file behind; the host's files fail as interrupted from then on.
Bool GeTestBreak();
