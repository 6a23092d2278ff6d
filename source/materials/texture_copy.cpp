// Copying a material's image beside its script through the host's files.
#include "texture_copy.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "file_name_rule.h"
#include "files/file_names.h"
#include "files/file_reading.h"
#include "lists/text_bytes.h"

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

// The copy's name: "skin.png", numbered from 1 "skin-1.png" (the number
// goes at the end of a name without a suffix, or one that only starts
// with a dot), its stem cut in whole characters where the name would not
// fit a file name.
String CopyName(const String& name, LONG number)
{
    const std::string tail = number > 0 ? "-" + std::to_string(number) : std::string();
    TextBytes bytes;
    if (!bytes.Fill(name))
        return name + String(tail.c_str());
    const std::string text(bytes.Data(), static_cast<std::size_t>(bytes.Size()));
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0)
        dot = text.size();
    const std::string ending = tail + text.substr(dot);
    std::string stem = text.substr(0, dot);
    // An ending too long for any file name leaves the stem whole, and the
    // host refuses the name.
    if (ending.size() < common::kFileNameMostBytes)
        stem = common::CutToWholeCharacters(stem, common::kFileNameMostBytes - ending.size());
    const std::string copy = stem + ending;
    return String(copy.data(), static_cast<LONG>(copy.size()), STRINGENCODING_8BIT);
}

}  // namespace

TextureCopy CopyTexture(BaseDocument* document, const String& texture, const Filename& folder,
                        SpecialFiles& special)
{
    TextureCopy copy;
    Filename source;
    if (!GenerateTexturePath(document->GetDocumentPath(), Filename(texture), &source))
        return copy;
    copy.result = TextureCopyResult::notCopied;
    const String name = SafeFileName(source.GetFile().GetString());
    for (LONG number = 0; number <= kMostNumberedNames; ++number) {
        const String candidate = CopyName(name, number);
        const Filename target = folder + Filename(candidate);
        if (GeFExist(target, 1))
            continue;
        if (GeFExist(target)) {
            // Someone else's file, or the copy of an earlier run.
            if (special.Holds(target) || !SameBytes(source, target))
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
