// Telling the input apart by what the path is and how the file begins.
#include "view_input.h"

#include <filesystem>
#include <fstream>

namespace view {

namespace {

// Sorts a path into mesh or scene, or refuses it with a message. ClassifyInput asks the file
// system first, then the name, and reads the file's first bytes only when neither has settled it.
// The kind is set on success alone and the error on refusal alone, so a caller reads one according
// to the return value.
constexpr char kXmlEnding[] = ".xml";
constexpr char kSceneEnding[] = ".scene";
constexpr char kUtf8Mark[] = "\xef\xbb\xbf";
constexpr std::size_t kSniffedBytes = 64;

bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// An XML file: named so, or beginning (after a byte-order mark and blanks)
// with '<'. A binary mesh begins with its header chunk's id, 0x1000.
bool IsXml(const std::string& path)
{
    if (EndsWith(path, kXmlEnding))
        return true;
    std::ifstream in(path, std::ios::binary);
    std::string start(kSniffedBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // Cut to what was read: a file that is empty or did not open leaves nothing, finds no first
    // character below and counts as not XML.
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start.compare(0, sizeof kUtf8Mark - 1, kUtf8Mark) == 0)
        start.erase(0, sizeof kUtf8Mark - 1);
    std::size_t first = start.find_first_not_of(" \t\r\n");
    return first != std::string::npos && start[first] == '<';
}

// What OgreXMLConverter makes of NAME.mesh.xml: NAME.mesh.
std::string BinaryOf(const std::string& path)
{
    // "a.mesh.xml" has 10 characters and loses 4, giving "a.mesh". A file known as XML only by its
    // content has no such ending, hence the general wording.
    return EndsWith(path, kXmlEnding) ? path.substr(0, path.size() - (sizeof kXmlEnding - 1)) : "a .mesh file";
}

}  // namespace

bool IsSceneFile(const std::string& path)
{
    return EndsWith(path, kSceneEnding);
}

bool ClassifyInput(const std::string& path, InputKind* kind, std::string* error)
{
    std::error_code ignored;
    std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        *error = path + " is a folder: umbrix-view takes one binary OGRE mesh, a NAME.mesh file (its skeleton, "
                        "materials and textures are found beside it), or one OGRE scene file, NAME.scene";
        return false;
    }
    if (!std::filesystem::exists(status)) {
        *error = "cannot load " + path + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *error = "cannot load " + path +
                 ": not a file (umbrix-view takes a binary OGRE mesh, a NAME.mesh file, or a scene, NAME.scene)";
        return false;
    }
    // Must come before the XML check: a scene file is itself XML and would be refused there.
    if (IsSceneFile(path)) {
        *kind = InputKind::kScene;
        return true;
    }
    if (IsXml(path)) {
        *error = path + " is OGRE XML: umbrix-view takes the binary mesh that OgreXMLConverter makes of it "
                        "(OgreXMLConverter " + path + " writes " + BinaryOf(path) + ")";
        return false;
    }
    *kind = InputKind::kMesh;
    return true;
}

}  // namespace view
