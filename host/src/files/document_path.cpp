// The folder of a document loaded from a file.
#include "document_path.h"

#include <cstdlib>

namespace host {

Filename DocumentPathOf(const std::string& path)
{
    std::size_t separator = path.rfind('/');
    std::string folder = separator == std::string::npos ? "." : path.substr(0, separator == 0 ? 1 : separator);
    if (char* absolute = realpath(folder.c_str(), nullptr)) {
        folder = absolute;
        std::free(absolute);
    }
    return Filename(String::FromUtf8(std::move(folder)));
}

}  // namespace host
