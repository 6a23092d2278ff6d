// The rule that turns an object's name into a file name that stays in its
// folder: the plug-in names its files by it, and the host program offers
// the same name as the default target of a single object.
#pragma once

#include <string>

namespace common {

// `name` (UTF-8 bytes) as the base of a file name inside a folder. Path
// separators ('/', '\\'), control characters, DEL and the C1 controls
// (U+0080 to U+009F) become '_', so the file stays in the folder; bytes
// that are not well-formed UTF-8 become U+FFFD, as they do in the names
// inside the files (utf8.h); a name that is empty or nothing but dots
// (which would leave only the suffix, e.g. "..mesh.xml") gets a leading '_'
// ("" -> "_", "." -> "_.", ".." -> "_.."). Every other byte stays.
std::string SafeBaseName(const std::string& name);

}  // namespace common
