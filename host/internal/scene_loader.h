// Documents from scene files: the native JSON scene format.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "c4d_document.h"

namespace host {

struct DocumentDeleter {
    void operator()(BaseDocument* document) const { BaseDocument::Free(document); }
};
using DocumentPtr = std::unique_ptr<BaseDocument, DocumentDeleter>;

// Loads a native scene file; the document's folder (GetDocumentPath), which
// resolves the scene's relative file names, is the file's own, absolute.
// On a broken rule returns null and sets `error` to "FILE: JSON.PATH: rule".
DocumentPtr LoadSceneFile(const std::string& path, std::string* error);
// The same for scene text held in memory; `name` stands for the file in
// errors. The document has no folder of its own.
DocumentPtr LoadSceneText(const std::string& text, const std::string& name, std::string* error);
// The same with large arrays parsed in windows of about `windowBytes` (the
// loaders above use 1 MiB); any size gives the same document or message.
DocumentPtr LoadSceneText(const std::string& text, const std::string& name, std::string* error,
                          std::size_t windowBytes);

// The built-in demo document.
DocumentPtr MakeDemoDocument();
// Its scene text: examples/demo.json, embedded when the host is built.
std::string_view DemoSceneText();

}  // namespace host
