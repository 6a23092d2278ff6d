// An object's name as a file name that stays in its folder, for the default
// single-object target, and that target in a folder.
#pragma once

#include <string>

namespace app {

// The plug-in's rule for the names it writes (source/file_names.h), which
// the program cannot link: '/', '\\', control characters, DEL and the C1
// controls (U+0080 to U+009F) become '_'; a name that is empty or nothing
// but dots gets a leading '_'. Every other byte stays as it is. A test over
// the hostile names keeps the two equal.
std::string SafeBaseName(const std::string& name);

// The single-object target in `folder` (the default one, or a folder chosen
// in "Save as..."): the object's name in it, as a file name that stays
// inside it.
std::string DefaultTargetFile(const std::string& folder, const std::string& objectName);

}  // namespace app
