// The default time limit of an import, from the size of the model file and
// of the files it names: a glTF's "uri"s (buffers, images) and an OBJ's
// "mtllib" lines, found in the file's first kScannedBytes.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "import_options.h"
#include "files/folder_entry.h"
#include "memory/no_throw.h"

namespace host {
namespace {

// How much of a model file is read for the names of its other files: their
// names come first in every file seen, and a file larger than this gets
// the longest limit by its own size anyway.
constexpr std::size_t kScannedBytes = std::size_t{16} << 20;
constexpr double kBytesPerMiB = 1024.0 * 1024.0;
constexpr const char* kUriKey = "\"uri\"";
constexpr const char* kDataUri = "data:";
constexpr const char* kMaterialLibrary = "mtllib";

bool HasExtension(const std::string& path, const std::string& extension)
{
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - static_cast<long>(extension.size()),
                      [](char e, char c) { return e == std::tolower(static_cast<unsigned char>(c)); });
}

std::string Head(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text(kScannedBytes, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return text;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A URI's %XX escapes decoded.
std::string Unescaped(const std::string& uri)
{
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && HexValue(uri[i + 1]) >= 0 && HexValue(uri[i + 2]) >= 0) {
            name += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    return name;
}

// The JSON string that starts at `at` (after its opening quote), with its
// simple escapes undone; `*at` ends after its closing quote.
std::string JsonStringAt(const std::string& text, std::size_t* at)
{
    std::string value;
    while (*at < text.size() && text[*at] != '"') {
        if (text[*at] == '\\' && *at + 1 < text.size())
            ++*at;
        value += text[(*at)++];
    }
    ++*at;
    return value;
}

std::vector<std::string> GltfUris(const std::string& text)
{
    std::vector<std::string> uris;
    for (std::size_t at = text.find(kUriKey); at != std::string::npos; at = text.find(kUriKey, at)) {
        at += std::string(kUriKey).size();
        while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ':'))
            ++at;
        if (at >= text.size() || text[at] != '"')
            continue;
        ++at;
        std::string uri = JsonStringAt(text, &at);
        if (uri.rfind(kDataUri, 0) != 0)
            uris.push_back(Unescaped(uri));
    }
    return uris;
}

std::vector<std::string> MaterialLibraries(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, std::string(kMaterialLibrary).size(), kMaterialLibrary) != 0)
            continue;
        const std::size_t name = line.find_first_not_of(" \t", first + std::string(kMaterialLibrary).size());
        const std::size_t last = line.find_last_not_of(" \t\r");
        if (name != std::string::npos && last != std::string::npos && last >= name)
            names.push_back(line.substr(name, last - name + 1));
    }
    return names;
}

std::uint64_t SizeOf(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

// The bytes of `path` and of the files it names beside it.
std::uint64_t BytesToImport(const std::string& path)
{
    std::uint64_t bytes = SizeOf(path);
    std::vector<std::string> named;
    if (HasExtension(path, ".gltf"))
        named = GltfUris(Head(path));
    else if (HasExtension(path, ".obj"))
        named = MaterialLibraries(Head(path));
    const std::string folder = FolderPart(path);
    for (const std::string& name : named)
        bytes += SizeOf(!name.empty() && name.front() == '/' ? name : folder + "/" + name);
    return bytes;
}

}  // namespace

double ImportSecondsFor(const std::string& path)
{
    std::uint64_t bytes = 0;
    if (!WithoutThrowing([&] { bytes = BytesToImport(path); }))
        return kDefaultImportSeconds;
    // Whole seconds, as a person reads a limit.
    const double seconds = kImportBaseSeconds + kImportSecondsPerMiB * static_cast<double>(bytes) / kBytesPerMiB;
    return std::min(kDefaultImportSeconds, std::round(seconds));
}

}  // namespace host
