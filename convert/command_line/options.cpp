// The options are OgreXMLConverter's for this direction; OUT defaults, as
// there, to IN without its ".xml".
#include "options.h"

#include <cstring>
#include <vector>

namespace convert {
namespace {

constexpr std::size_t kXmlSuffixLength = 4;  // ".xml"

}  // namespace

std::string Usage()
{
    return "Usage: umbrix-convert [-q] [-log FILE] [-d3d|-gl] IN.mesh.xml|IN.skeleton.xml [OUT]\n"
           "\n"
           "Converts an OGRE XML mesh or skeleton to the binary file OGRE loads, byte for\n"
           "byte the file OgreXMLConverter (OGRE 1.12) writes of it, with OGRE's own\n"
           "MeshSerializer and SkeletonSerializer; the XML is read in one pass.\n"
           "\n"
           "  -q         quiet: nothing on success, no warnings\n"
           "  -log FILE  write OGRE's log to FILE (default: no log)\n"
           "  -d3d       vertex colours as packed ARGB\n"
           "  -gl        vertex colours as packed ABGR (default on this platform)\n"
           "  IN         the XML file; its root element decides a mesh or a skeleton\n"
           "  OUT        the binary file (default: IN without .xml)\n"
           "\n"
           "A document it cannot convert (malformed XML, a missing attribute, an index\n"
           "beyond the vertices, anything OGRE's reader refuses) is refused with the\n"
           "reason and its line, and no file is written; an earlier OUT is left as it was.\n"
           "\n"
           "Exit status: 0 the file was written, 1 it was not (the reason on standard error).\n"
           "The host program umbrix runs it in place of OgreXMLConverter when it is located\n"
           "with \"Locate converter...\" or --converter.\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string* error)
{
    Options options;
    std::vector<std::string> files;
    bool d3d = false, gl = false, onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (onlyFiles || argument.empty() || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            onlyFiles = true;
        } else if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-q") {
            options.quiet = true;
        } else if (argument == "-d3d") {
            d3d = true;
        } else if (argument == "-gl") {
            gl = true;
        } else if (argument == "-log") {
            if (i + 1 >= argc) {
                *error = "-log needs a file name";
                return std::nullopt;
            }
            options.request.logFile = argv[++i];
        } else {
            *error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    if (options.help)
        return options;
    if (d3d && gl) {
        *error = "-d3d and -gl exclude each other";
        return std::nullopt;
    }
    if (files.empty() || files.size() > 2) {
        *error = files.empty() ? "no input file" : "too many files: one input and at most one output";
        return std::nullopt;
    }
    options.request.colourType = d3d ? Ogre::VET_COLOUR_ARGB : gl ? Ogre::VET_COLOUR_ABGR : Ogre::VET_COLOUR;
    options.request.input = files[0];
    if (files.size() == 2)
        options.request.output = files[1];
    else if (files[0].size() > kXmlSuffixLength)
        options.request.output = files[0].substr(0, files[0].size() - kXmlSuffixLength);
    if (options.request.output == options.request.input) {
        *error = "the output would replace the input";
        return std::nullopt;
    }
    return options;
}

}  // namespace convert
