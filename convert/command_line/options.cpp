// The options are OgreXMLConverter's for this direction, and after
// -upgrade OgreMeshUpgrader's for what it does to a mesh, -V that of a mesh
// or a skeleton; OUT defaults, as there, to IN without its ".xml".
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace convert {
namespace {

constexpr std::size_t kXmlSuffixLength = 4;  // ".xml"
constexpr long kMostLodLevels = 65535;       // OGRE numbers them in an unsigned short

// One text that -V accepts and the mesh format it selects. The text is compared whole, so "1.1"
// does not match "1.10".
struct MeshVersionName {
    const char* name;
    Ogre::MeshVersion version;
};
// As OgreMeshUpgrader's -V names them.
constexpr MeshVersionName kMeshVersions[] = {{"1.10", Ogre::MESH_VERSION_1_10}, {"1.8", Ogre::MESH_VERSION_1_8},
                                             {"1.7", Ogre::MESH_VERSION_1_7},   {"1.4", Ogre::MESH_VERSION_1_4},
                                             {"1.0", Ogre::MESH_VERSION_1_0}};

struct SkeletonVersionName {
    const char* name;
    Ogre::SkeletonVersion version;
};
// The formats SkeletonSerializer writes.
constexpr SkeletonVersionName kSkeletonVersions[] = {{"1.8", Ogre::SKELETON_VERSION_1_8},
                                                     {"1.0", Ogre::SKELETON_VERSION_1_0}};

// Takes the text only when strtod uses all of it: an empty text leaves `end` at the start, "5x"
// leaves it on the x. "inf" and "nan" parse, so isfinite has to refuse them. `value` is left alone
// on failure.
bool ReadNumber(const char* text, float* value)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an older value would
    // look like a failure.
    errno = 0;
    const double number = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(number) || number < 0)
        return false;
    *value = static_cast<float>(number);
    return true;
}

// Base 10 only, 0 included. The range is checked while the number is still a long: 65536 cast to a
// 16-bit unsigned short would become 0.
bool ReadLevels(const char* text, unsigned short* value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < 0 || number > kMostLodLevels)
        return false;
    *value = static_cast<unsigned short>(number);
    return true;
}

// -V: a version of both kinds; which one counts the document decides.
bool ReadVersion(const std::string& text, ConversionRequest& request, bool* mesh, bool* skeleton)
{
    // Both tables are searched to the end, since a text may be in both: "1.8" sets both versions
    // and both flags, "1.7" only those of a mesh.
    for (const MeshVersionName& known : kMeshVersions)
        if (text == known.name) {
            request.meshVersion = known.version;
            *mesh = true;
        }
    for (const SkeletonVersionName& known : kSkeletonVersions)
        if (text == known.name) {
            request.skeletonVersion = known.version;
            *skeleton = true;
        }
    // Kept so that Convert can name the version in its refusal once the document has turned out to
    // be of the other kind.
    request.versionName = text;
    request.versionOfMeshes = *mesh;
    request.versionOfSkeletons = *skeleton;
    return *mesh || *skeleton;
}

}  // namespace

// The text is written by hand: a change to the options in ParseOptions or to the version tables
// has to be repeated here. The defaults it quotes are set neither here nor in the parser.
std::string Usage()
{
    return "Usage: umbrix-convert [-q] [-log FILE] [-d3d|-gl] [-V VERSION]\n"
           "                      [-upgrade [-r] [-e] [-t [-ts 3|4]] [-l N [-d DIST] [-p PERCENT]]]\n"
           "                      IN.mesh.xml|IN.skeleton.xml [OUT]\n"
           "\n"
           "Converts an OGRE XML mesh or skeleton to the binary file OGRE loads, byte for\n"
           "byte the file OgreXMLConverter (OGRE 1.12) writes of it, with OGRE's own\n"
           "MeshSerializer and SkeletonSerializer; the XML is read in one pass.\n"
           "\n"
           "  -q         quiet: nothing on success, no warnings\n"
           "  -log FILE  write OGRE's log to FILE (default: no log)\n"
           "  -d3d       vertex colours as packed ARGB\n"
           "  -gl        vertex colours as packed ABGR (default on this platform)\n"
           "  -V VERSION the file's version: a mesh 1.10 (the newest), 1.8, 1.7, 1.4 or 1.0,\n"
           "             a skeleton 1.8 (the newest) or 1.0\n"
           "  -upgrade   a mesh is then made as OgreMeshUpgrader makes it of OgreXMLConverter's\n"
           "             file, with the same OGRE calls (also without material names, which\n"
           "             OgreMeshUpgrader refuses): its buffers reorganised as OGRE\n"
           "             recommends (unless -r), edge lists built, and as the options that\n"
           "             follow ask:\n"
           "    -r         the vertex buffers as they are\n"
           "    -e         no edge lists\n"
           "    -t         tangents (-ts 4: of 4 components, the handedness in the fourth)\n"
           "    -l N       N levels of detail, level k at k times DIST (-d, default 500)\n"
           "               from the camera, with k times PERCENT (-p, default 20) of the\n"
           "               vertices removed\n"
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

// Reads argv once from left to right; an option with a value steps over it with an extra ++i.
// Checks that need the whole line (colours, number of files, output name) wait until after the
// loop. `error` must not be null, as it is written without a test.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error)
{
    Options options;
    std::vector<std::string> files;
    bool d3d = false, gl = false, onlyFiles = false, meshVersion = false, skeletonVersion = false;
    MeshUpgrade& upgrade = options.request.upgrade;
    // Looks at what has been read so far, so the order counts: "-upgrade -t" is accepted, "-t
    // -upgrade" is refused at -t.
    const auto needsUpgrade = [&](const std::string& option) {
        if (!upgrade.on)
            *error = option + " comes after -upgrade";
        return upgrade.on;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        // After "--" even a name starting with '-' is a file. Before it, a lone "-" is not one and
        // ends as an unknown option.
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
            if (!hasValue) {
                *error = "-log needs a file name";
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like: "-log -q" logs to a file named
            // -q.
            options.request.logFile = argv[++i];
        } else if (argument == "-V") {
            // hasValue is tested first: after the last argument argv holds a null pointer, from
            // which no std::string may be made.
            if (!hasValue || !ReadVersion(argv[i + 1], options.request, &meshVersion, &skeletonVersion)) {
                *error = "-V needs a version: 1.10, 1.8, 1.7, 1.4 or 1.0 (a skeleton: 1.8 or 1.0)";
                return std::nullopt;
            }
            ++i;
        } else if (argument == "-upgrade") {
            upgrade.on = true;
        } else if (argument == "-e" || argument == "-t" || argument == "-r") {
            if (!needsUpgrade(argument))
                return std::nullopt;
            // -r and -e switch something off, -t switches something on. The last assignment serves
            // two options: its right side is false for -e and true for -t.
            if (argument == "-r")
                upgrade.reorganise = false;
            else
                (argument == "-e" ? upgrade.edgeLists : upgrade.tangents) = argument == "-t";
        } else if (argument == "-ts") {
            if (!needsUpgrade(argument))
                return std::nullopt;
            if (!hasValue || (std::strcmp(argv[i + 1], "3") != 0 && std::strcmp(argv[i + 1], "4") != 0)) {
                *error = "-ts needs 3 or 4";
                return std::nullopt;
            }
            upgrade.tangentParity = std::strcmp(argv[++i], "4") == 0;
        } else if (argument == "-l" || argument == "-d" || argument == "-p") {
            if (!needsUpgrade(argument))
                return std::nullopt;
            // The option picks both the reader and the field it fills; without a value no reader
            // is called and `read` is false.
            const bool read = hasValue && (argument == "-l" ? ReadLevels(argv[i + 1], &upgrade.lodLevels)
                                           : argument == "-d" ? ReadNumber(argv[i + 1], &upgrade.lodDistance)
                                                              : ReadNumber(argv[i + 1], &upgrade.lodPercent));
            if (!read) {
                *error = argument + (argument == "-l" ? " needs a count of levels" : " needs a number, 0 or more");
                return std::nullopt;
            }
            ++i;
        } else {
            *error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // Comes before the checks below, so that --help needs no input file.
    if (options.help)
        return options;
    // Tested after the loop, so the order of the two does not matter and repeating one of them is
    // allowed.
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
    // Without OUT the last four characters of IN are cut off without a look at them: ship.mesh.xml
    // (13) becomes ship.mesh (9). Convert refuses an IN whose extension is not xml.
    if (files.size() == 2)
        options.request.output = files[1];
    else if (files[0].size() > kXmlSuffixLength)
        options.request.output = files[0].substr(0, files[0].size() - kXmlSuffixLength);
    // WriteBinaryFile renames its result over the output, which would destroy the source document.
    if (options.request.output == options.request.input) {
        *error = "the output would replace the input";
        return std::nullopt;
    }
    return options;
}

}  // namespace convert
