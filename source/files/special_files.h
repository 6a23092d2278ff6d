// The files of a folder that reading could block on or never finish: FIFOs,
// devices and sockets (neither a regular file nor a folder), which are
// someone else's and never opened. Each folder is listed once, when first
// asked about; the export itself only ever adds regular files.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

class SpecialFiles {
public:
    // True when `name` is a FIFO, device or socket of its folder as it was
    // listed, or when its folder could not be listed (what was not checked
    // is not opened). Throws std::bad_alloc without memory.
    bool Holds(const Filename& name);

private:
    struct Folder {
        std::string path;
        bool listed = false;
        std::vector<std::string> special;  // in name order
    };
    const Folder& Listed(const Filename& folder);

    std::vector<Folder> folders_;  // few: the export's and the images' own
};
