// Native scene text from a document: what the scene format can hold of it,
// written so that the reader gives the same document back (every float
// and double reads back to the same bits).
#pragma once

#include <string>

#include "c4d_document.h"

namespace host {

// Writes `document` as native scene JSON into `text`. False, with the
// reason in `error`, when a number is not finite (JSON has no such number)
// or memory runs out. Names and other texts that are no valid UTF-8 have
// each invalid byte replaced by U+FFFD.
bool WriteSceneText(const BaseDocument& document, std::string* text, std::string* error);

}  // namespace host
