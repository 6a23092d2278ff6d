// Copying a material's image beside its script through the host's files.
#include "texture_copy.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "files/file_names.h"
#include "files/file_reading.h"
#include "text/text_bytes.h"

namespace {

// Numbered names tried before the copy is given up.
constexpr LONG kMostNumberedNames = 1000;
constexpr LONG kCompareChunkBytes = 1 << 16;

// Whether both files hold the same bytes; false when either cannot be read.
bool SameBytes(const Filename& a, const Filename& b)
{
    BaseFilePtr first = OpenForReading(a);
    BaseFilePtr second = OpenForReading(b);
    if (!first || !second || first->GetLength() < 0 || first->GetLength() != second->GetLength())
        return false;
    std::unique_ptr<char[]> chunks(new (std::nothrow) char[2 * kCompareChunkBytes]);
    if (!chunks)
        return false;
    char* mine = chunks.get();
    char* theirs = chunks.get() + kCompareChunkBytes;
    for (LONG left = first->GetLength(); left > 0;) {
        const LONG size = left < kCompareChunkBytes ? left : kCompareChunkBytes;
        if (!first->ReadBytes(mine, size) || !second->ReadBytes(theirs, size) ||
            std::memcmp(mine, theirs, static_cast<std::size_t>(size)) != 0)
            return false;
        left -= size;
    }
    return true;
}

// "skin.png" numbered: "skin-1.png"; the number goes at the end of a name
// without a suffix (or one that only starts with a dot).
String NumberedName(const String& name, LONG number)
{
    const std::string tail = "-" + std::to_string(number);
    TextBytes bytes;
    if (!bytes.Fill(name))
        return name + String(tail.c_str());
    std::string text(bytes.Data(), static_cast<std::size_t>(bytes.Size()));
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0)
        text += tail;
    else
        text.insert(dot, tail);
    return String(text.data(), static_cast<LONG>(text.size()), STRINGENCODING_8BIT);
}

}  // namespace

TextureCopy CopyTexture(BaseDocument* document, const String& texture, const Filename& folder)
{
    TextureCopy copy;
    Filename source;
    if (!GenerateTexturePath(document->GetDocumentPath(), Filename(texture), &source))
        return copy;
    copy.result = TextureCopyResult::notCopied;
    const String name = SafeFileName(source.GetFile().GetString());
    for (LONG number = 0; number <= kMostNumberedNames; ++number) {
        const String candidate = number == 0 ? name : NumberedName(name, number);
        const Filename target = folder + Filename(candidate);
        if (GeFExist(target, 1))
            continue;
        if (GeFExist(target)) {
            if (!SameBytes(source, target))
                continue;
        } else if (!GeFCopyFile(source, target, 0)) {
            return copy;
        }
        copy.result = TextureCopyResult::copied;
        copy.fileName = candidate;
        return copy;
    }
    return copy;
}
