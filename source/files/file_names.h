// File names that the export derives from object names.
#pragma once

#include "c4d.h"

// An object's name as the base of a file name inside the export directory,
// by the project's one rule for it (common/file_name_rule.h, which the host
// program follows for its default target too).
String SafeFileName(const String& objectName);
