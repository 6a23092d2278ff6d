// Loading a document from a file by its extension: the native scene format
// or, for anything else, the assimp importer; either within the bounds a
// document keeps (document_bounds.h).
#include "document_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <iostream>

#include "document_bounds.h"
#include "import_process.h"

namespace host {
namespace {

constexpr const char* kNativeExtension = ".json";

bool HasNativeExtension(const std::string& path)
{
    const std::string extension = kNativeExtension;
    if (path.size() < extension.size())
        return false;
    return std::equal(extension.begin(), extension.end(), path.end() - extension.size(), [](char e, char c) {
        return e == std::tolower(static_cast<unsigned char>(c));
    });
}

}  // namespace

DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error,
                         std::string* notes)
{
    notes->clear();
    const DocumentBounds bounds{options.maxSamples};
    if (HasNativeExtension(path)) {
        DocumentPtr document = LoadSceneFile(path, error);
        const std::string fault = document ? DocumentBoundsFault(*document, bounds) : "";
        if (fault.empty())
            return document;
        *error = path + ": " + fault;
        return nullptr;
    }
    if (const std::string fault = FrameRateFault(options.fps, bounds); !fault.empty()) {
        *error = path + ": " + fault;
        return nullptr;
    }
    // assimp reads files it can measure and seek in; one missing is for
    // assimp to report.
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = path + ": not a regular file";
        return nullptr;
    }
    return ImportInChildProcess(path, options, error, notes);
}

DocumentPtr LoadDocument(const std::string& path, const ImportOptions& options, std::string* error)
{
    std::string notes;
    DocumentPtr document = LoadDocument(path, options, error, &notes);
    if (!notes.empty())
        std::cerr << notes << '\n';
    return document;
}

}  // namespace host
