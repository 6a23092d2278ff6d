// The folder of a document that is loaded from a file: the file's own, as
// an absolute path, against which the document's relative file names
// (its materials' images) are resolved.
#pragma once

#include <string>

#include "c4d_file.h"

namespace host {

// The absolute folder of `path`; as given when it cannot be resolved.
Filename DocumentPathOf(const std::string& path);

}  // namespace host
