// A material's image copied beside its script: found through the
// document's folder, copied under its own file name, and never over a file
// of other bytes, which gives the copy a numbered name instead; so does a
// FIFO, device or socket of that name, which is never opened.
#pragma once

#include "c4d.h"
#include "files/special_files.h"

enum class TextureCopyResult {
    copied,     // the image lies in the folder under `fileName`
    notFound,   // no file of that name, absolute or in the document's folder
    notCopied,  // found, but it could not be copied
};

struct TextureCopy {
    TextureCopyResult result = TextureCopyResult::notFound;
    String fileName;  // the copy's name inside the folder
};

// Copies the image `texture` of a material of `document` into `folder`
// (the name's file part, made safe as a file name: "skin.png"), unless a
// file of the same bytes lies there already. A different file of that name
// is left alone and the copy is numbered: "skin-1.png", "skin-2.png", ...
// A name too long for a file name is cut in its stem, in whole characters.
// A FIFO, device or socket at a copy's name (`special` says which files are
// such) is passed over like a file of other bytes, and never opened.
TextureCopy CopyTexture(BaseDocument* document, const String& texture, const Filename& folder,
                        SpecialFiles& special);
