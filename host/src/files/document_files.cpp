// Loading a document from a file by its extension: the native scene format
// or, for anything else, the assimp importer.
#include "document_files.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "assimp_importer.h"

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
    if (HasNativeExtension(path))
        return LoadSceneFile(path, error);
    return ImportWithAssimp(path, options, error, notes);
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
