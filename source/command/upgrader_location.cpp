// Looking for OgreMeshUpgrader where OGRE's tools are.
#include "upgrader_location.h"

#include "messages.h"

namespace {

// Tries three places in turn and stops at the first that answers; a message appears only after the
// last has failed.
constexpr char kUpgraderName[] = "OgreMeshUpgrader";

}  // namespace

bool FindUpgrader(const ExportParameters& options, Filename* found)
{
    // Only the directory of converterPath counts: /tools/bin/converter gives
    // /tools/bin/OgreMeshUpgrader.
    const Filename beside = options.converterPath.GetDirectory() + Filename(kUpgraderName);
    if (GeFExist(beside, 0)) {
        *found = beside;
        return true;
    }
    if (GeFindProgram(String(kUpgraderName), found))
        return true;
    if (options.upgraderPath.Content()) {
        *found = options.upgraderPath;
        return true;
    }
    *found = beside;
    MessageDialog(NoUpgraderText(beside));
    return false;
}
