// The rule that turns an object's name into a file name that stays in its
// folder and fits it: the plug-in names its files by it, and the host
// program offers the same name as the default target of a single object.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// The most bytes of one file name (NAME_MAX of Linux's file systems).
constexpr std::size_t kFileNameMostBytes = 255;
// Room kept after an object's base name for the longest name the export
// makes from it: a numbered material script, "-1000.material". (The
// .skeleton.xml file needs 13; the host's temporary names keep at most 200
// bytes of their target's name, whatever its length.)
constexpr std::size_t kBaseNameEndingBytes = 14;
// The most bytes of the base name of an object's files.
constexpr std::size_t kBaseNameMostBytes = kFileNameMostBytes - kBaseNameEndingBytes;

// `name` (UTF-8 bytes) as the base of a file name inside a folder. Path
// separators ('/', '\\'), control characters, DEL and the C1 controls
// (U+0080 to U+009F) become '_', so the file stays in the folder; bytes
// that are not well-formed UTF-8 become U+FFFD, as they do in the names
// inside the files (utf8.h); a name that is empty or nothing but dots
// (which would leave only the suffix, e.g. "..mesh.xml") gets a leading '_'
// ("" -> "_", "." -> "_.", ".." -> "_.."). Every other byte stays.
std::string SafeBaseName(const std::string& name);

// `text` (well-formed UTF-8) cut to at most `most` bytes, at the start of a
// character.
std::string CutToWholeCharacters(const std::string& text, std::size_t most);

// The base name of the files of an object named `name`: SafeBaseName cut
// to kBaseNameMostBytes in whole characters. `shortened`, when given, says
// whether it was cut.
std::string ObjectBaseName(const std::string& name, bool* shortened = nullptr);

}  // namespace common
