// The command line of umbrix-convert:
//   umbrix-convert [-q] [-log FILE] [-d3d|-gl] [-V VERSION]
//                  [-upgrade [-e] [-t [-ts 3|4]] [-l N [-d DIST] [-p PERCENT]]]
//                  IN.mesh.xml|IN.skeleton.xml [OUT]
#pragma once

#include <optional>
#include <string>

#include "conversion.h"

namespace convert {

struct Options {
    ConversionRequest request;
    bool quiet = false;
    bool help = false;
};

// The options, or nullopt with the reason in `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);

// What --help prints.
std::string Usage();

}  // namespace convert
