// The default single-object target: the object's name in a folder, as a
// file name that stays inside it.
#pragma once

#include <string>

namespace app {

// The single-object target in `folder` (the default one, or a folder chosen
// in "Save as..."): the object's name in it, made a file name by the rule
// the plug-in names its files by (common/file_name_rule.h), cut to fit
// as the plug-in cuts it.
std::string DefaultTargetFile(const std::string& folder, const std::string& objectName);

}  // namespace app
