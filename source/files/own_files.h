// The rule for the files Umbrix writes where someone else's files may lie
// (the material scripts, the scene file): a file whose first line is not
// the exporter's mark is someone else's and is never replaced. The file
// Umbrix writes then takes the first numbered name that is free or its
// own: NAME.ext, NAME-1.ext, ... NAME-1000.ext, which the caller says in
// a message.
#pragma once

#include <string>

#include "c4d.h"

// The highest number a file's name is given.
constexpr LONG kMostNumberedFiles = 1000;

// True when `text` starts with the line `mark`.
bool StartsWithMark(const std::string& text, const char* mark);

// True when the file `name` can be read (a regular file) and starts with
// the line `mark`; only that much of it is read.
bool IsOwnFile(const Filename& name, const char* mark);

// True when nothing at all is at `name`.
bool IsFree(const Filename& name);

// The first number from 0 to kMostNumberedFiles for which `writable`
// (called with the number) is true; -1 when it is true for none.
template <typename Writable>
LONG FirstWritableNumber(Writable writable)
{
    for (LONG number = 0; number <= kMostNumberedFiles; ++number)
        if (writable(number))
            return number;
    return -1;
}
