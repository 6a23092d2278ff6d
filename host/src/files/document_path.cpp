// The folder and name of a document loaded from a file.
#include "document_path.h"

#include <cstdlib>

namespace host {

// Splits a loaded file's path at its last '/' to give the document its folder and name. "/a.json"
// keeps "/" as its folder, and a bare name gets ".", which realpath turns into the working
// directory.
Filename DocumentPathOf(const std::string& path)
{
    std::size_t separator = path.rfind('/');
    std::string folder = separator == std::string::npos ? "." : path.substr(0, separator == 0 ? 1 : separator);
    if (char* absolute = realpath(folder.c_str(), nullptr)) {
        folder = absolute;
        // realpath allocated this buffer with malloc, so free must release it.
        std::free(absolute);
    }
    return Filename(String::FromUtf8(std::move(folder)));
}

void PlaceDocument(BaseDocument* document, const std::string& path)
{
    document->SetDocumentPath(DocumentPathOf(path));
    const std::size_t separator = path.rfind('/');
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    document->SetDocumentName(Filename(String::FromUtf8(name)));
}

}  // namespace host
