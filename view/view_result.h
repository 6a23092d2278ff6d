// What a run of umbrix-view makes: its exit status, and the sheet with
// its texts or the reason there is none. The worker that renders hands it
// to the program, which writes the sheet and prints the texts.
#pragma once

#include <string>
#include <vector>

namespace view {

constexpr int kExitWritten = 0;
constexpr int kExitNotMade = 1;   // the display, the renderer or the picture file failed
constexpr int kExitBadInput = 2;  // the command line, the input, the animation's name

struct ViewResult {
    int status = kExitNotMade;
    std::string error;    // why there is no sheet; names the input
    std::string picture;  // the sheet, encoded as PNG
    std::string summary;  // after "wrote PATH: ", e.g. "8 pictures, animation Walk"
    // What OGRE could not use but drew without: missing materials and
    // textures, errors of the folder's scripts, a skeleton that did not load.
    std::vector<std::string> notes;
};

// The result as bytes (sizes before contents), and back; false when the
// bytes are not a whole result.
std::string EncodeResult(const ViewResult& result);
bool DecodeResult(const std::string& bytes, ViewResult* result);

}  // namespace view
