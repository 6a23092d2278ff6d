// File names that the export derives from object names.
#pragma once

#include "c4d.h"

// An object's name as the base of a file name inside the export directory.
// Path separators ('/', '\\') and control characters become '_', so the file
// stays in the directory; bytes that are not well-formed UTF-8 become
// U+FFFD, as they do in the names inside the files; a name that is empty
// or nothing but dots (which would leave only the suffix, e.g.
// "..mesh.xml") gets a leading '_' ("" -> "_", "." -> "_.", ".." -> "_..").
// Every other name stays as it is.
String SafeFileName(const String& objectName);
