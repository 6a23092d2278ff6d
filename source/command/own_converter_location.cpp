// Looking for umbrix-convert where the host's programs are.
#include "own_converter_location.h"

#include "mesh_upgrade.h"

bool FindUmbrixConvert(Filename* found)
{
    const Filename startup = GeGetStartupPath();
    const Filename beside = startup + Filename(kUmbrixConvertName);
    if (startup.Content() && GeFExist(beside, 0)) {
        *found = beside;
        return true;
    }
    return GeFindProgram(String(kUmbrixConvertName), found);
}
