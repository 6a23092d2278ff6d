// The base names of the files one export-all run writes, each used once:
// objects of the same name would otherwise overwrite each other's files.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "c4d.h"

class RunFileNames {
public:
    // `base` when no file of this run has used it, else the first of
    // base_2, base_3, ... that none has; the name is then taken. Names are
    // compared ignoring the case of ASCII letters, as OGRE compares
    // resource names and as many file systems compare file names. A
    // numbered name stays as short as a base name must be
    // (common::kBaseNameMostBytes): its base is cut in whole characters
    // where the number needs the room, which `shortened` then says.
    String Claim(const String& base, bool* shortened);

private:
    bool Taken(const std::string& folded) const { return taken_.count(folded) != 0; }

    std::unordered_set<std::string> taken_;
    // Per base name, the number its next duplicate tries first, so that
    // many objects of one name cost no search through the earlier ones.
    std::unordered_map<std::string, LONG> nextNumber_;
};
