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
// The same, with `options` (`optionCount` of them, each one argument as it
// is) before the copy's name.
Bool GeExecuteProgram(const Filename& program, const Filename& file, const String* options, LONG optionCount);

// Runs `program` to make `file` anew, as GeExecuteProgram runs a program,
// with `options` first, then the name of the file's copy (a name of its
// own in the scratch folder) and last `file`'s own name, the file the
// program is to write there. True only when it exited with status 0 and
// wrote that file, not empty, which (with any other file it wrote there)
// has then replaced the file of its name beside `file`, by a rename.
// Otherwise `file` is as it was, the host reports the failure with the
// program's own error line and keeps the program's output and log.
Bool GeRewriteFile(const Filename& program, const Filename& file, const String* options, LONG optionCount);

// The program `name` (no folder in it) on the system's search path, as a
// shell finds it: the first folder that holds a regular file of that name
// which the user may run, into `found`. False when there is none.
Bool GeFindProgram(const String& name, Filename* found);

// True once the person has asked the running command to stop (Ctrl-C in
// the host program). Long work polls it and ends early, leaving no
// partial file behind; the host's files fail as interrupted from then on.
Bool GeTestBreak();
