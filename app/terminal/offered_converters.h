// The converters the terminal's converter selector offers, each with what
// it is: the one chosen before first, then OGRE's OgreXMLConverter (where
// the build was set up to find it, else on PATH), then Umbrix's own
// umbrix-convert beside this program, each once and only where it can run.
#pragma once

#include <string>
#include <vector>

namespace app {

struct OfferedConverter {
    std::string path;
    std::string label;  // "OGRE's OgreXMLConverter", "Umbrix's own umbrix-convert (...)"
};

// `remembered` is the converter chosen before, or empty.
std::vector<OfferedConverter> OfferedConverters(const std::string& remembered);

}  // namespace app
