// The folder and name of a document that is loaded from a file: the file's
// own folder, as an absolute path, against which the document's relative
// file names (its materials' images) are resolved, and the file's name.
#pragma once

#include <string>

#include "c4d_document.h"
#include "c4d_file.h"

namespace host {

// The absolute folder of `path`; as given when it cannot be resolved.
Filename DocumentPathOf(const std::string& path);

// Gives `document` the folder (DocumentPathOf) and the file name of `path`.
void PlaceDocument(BaseDocument* document, const std::string& path);

}  // namespace host
