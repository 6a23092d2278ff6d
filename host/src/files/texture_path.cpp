// GenerateTexturePath: where a file name given inside a document points.
// Only an image file counts as found (image_signature.h): what the plug-in
// copies beside its scripts is never another file a document names.
#include "c4d_file.h"
#include "image_signature.h"

namespace {

constexpr const char* kTextureFolder = "tex";

bool IsAbsolute(const Filename& name)
{
    const String path = name.GetString();
    return !path.Utf8().empty() && path.Utf8().front() == '/';
}

bool FoundAt(const Filename& candidate, Filename* found)
{
    if (!host::IsImageFile(candidate.GetString().Utf8()))
        return false;
    *found = candidate;
    return true;
}

}  // namespace

Bool GenerateTexturePath(const Filename& documentPath, const Filename& name, Filename* found)
{
    if (found == nullptr || !name.Content())
        return 0;
    if (IsAbsolute(name) || !documentPath.Content()) {
        if (FoundAt(name, found))
            return 1;
    } else if (FoundAt(documentPath + name, found)) {
        return 1;
    }
    // A name from elsewhere (another machine's folder) may still lie with the document.
    return documentPath.Content() && (FoundAt(documentPath + name.GetFile(), found) ||
                                      FoundAt(documentPath + Filename(kTextureFolder) + name.GetFile(), found));
}
