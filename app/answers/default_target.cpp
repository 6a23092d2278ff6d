// The object's name in a folder, as a file name that stays inside it.
#include "default_target.h"

#include "file_name_rule.h"

namespace app {

std::string DefaultTargetFile(const std::string& folder, const std::string& objectName)
{
    bool endsInSlash = !folder.empty() && folder.back() == '/';
    return folder + (endsInSlash ? "" : "/") + common::ObjectBaseName(objectName);
}

}  // namespace app
