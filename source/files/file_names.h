// File names that the export derives from object names.
#pragma once

#include "c4d.h"

// A name as a file name that stays inside its folder, by the project's one
// rule for it (common/file_name_rule.h): an image's, or an object's.
String SafeFileName(const String& name);
// The base name of an object's files: SafeFileName cut in whole characters
// to leave room for every file named after it (common::ObjectBaseName,
// which the host program follows for its default target too).
// `shortened` says whether it was cut.
String ObjectFileBase(const String& objectName, bool* shortened);
