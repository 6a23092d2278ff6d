// Helpers of the reliability suite: one export run in-process with a
// scripted person, and a snapshot of what a directory holds.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "c4d.h"
#include "test_support.h"

namespace reliability {

// The dialog choices of one run. An empty `converter` leaves the converter
// unlocated; an empty `animation` keeps the field's initial text.
struct ExportChoices {
    LONG entry = 0;  // combo box value of the chosen object; 0 none
    bool exportAll = true;
    bool uv = true;
    bool normals = true;
    bool skeleton = true;
    bool material = true;
    bool convert = false;
    std::string converter;
    std::string animation;
    // Runs right after the target was chosen, before anything is written:
    // the world changing under the export.
    std::function<void()> afterTargetChosen;
};

struct ExportRun {
    Bool result = 0;
    std::vector<std::string> messages;
    std::vector<std::string> console;
};

// Runs the Umbrix command on `document` as a person would: the dialog gets
// `choices`, then OK; the target selector is answered with `target`. The
// plug-in's folder (for its preferences file) is `pluginHome`.
ExportRun RunExport(BaseDocument* document, const std::string& target, const ExportChoices& choices,
                    const std::string& pluginHome);

// How many of `messages` begin with `prefix`.
std::size_t CountStarting(const std::vector<std::string>& messages, const std::string& prefix);

// Regular files directly in `directory` by name, with their contents.
// Anything else found there (folders, links) is listed in `others`.
struct DirectoryContents {
    std::map<std::string, std::string> files;
    std::vector<std::string> others;
};
DirectoryContents ReadDirectory(const std::string& directory);

// Every path below `root`, recursively, relative to it.
std::vector<std::string> TreeBelow(const std::string& root);

// Bytes the process holds on the heap now (the sanitizer's count in a
// sanitized build, malloc's otherwise).
std::size_t HeapBytesInUse();

// Runs the leak checker now where the build has one; true when it found
// nothing (always true without it).
bool NoLeaksSoFar();

}  // namespace reliability
