// Paths typed by a person: completion with Tab against the file system, the
// check of a chosen path against what a file selector asks for, and the
// search of a program on PATH.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "c4d_types.h"

namespace app {

// File selector modes, as the host passes them.
constexpr LONG kSelectOpen = 0;
constexpr LONG kSelectSave = 1;
constexpr LONG kSelectDirectory = 2;
// An open selector that asks for a program to run (the converter's).
constexpr LONG kSelectProgram = 3;

struct Completion {
    std::string text;                     // the input, completed as far as it is unambiguous
    std::vector<std::string> candidates;  // names that still match when ambiguous (folders end in '/')
    bool matched = false;                 // anything matched at all
};

// Completes the last component of `input` among the entries of its folder:
// one match is completed (a folder gets its '/'), several are completed to
// their common prefix and listed. Hidden entries match only a prefix that
// starts with '.'. With `directoriesOnly` other entries are not offered.
Completion CompletePath(const std::string& input, bool directoriesOnly);

// The absolute path for `input` when it suits the selector's mode, else the
// reason in `problem`: mode 2 wants an existing directory, mode 0 an
// existing file, mode 1 a file name in an existing directory, mode 3 an
// existing, executable regular file. A path that ends in '/' names a
// folder, which must exist. A leading "~/" stands for $HOME.
std::optional<std::string> CheckSelection(const std::string& input, LONG mode, std::string* problem);

// Why `path` cannot be run as a program ("no such file", "a folder, not a
// program", "not a regular file", "not executable"), or empty when it can.
std::string ProgramProblem(const std::string& path);

// The full path of an executable `program` found on $PATH, or empty.
std::string FindOnPath(const std::string& program);

}  // namespace app
