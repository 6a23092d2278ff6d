// The double-suffix rule of the export's file names.
#include "target_names.h"

void ClearDoubleSuffix(Filename& name)
{
    // Each call takes off one suffix: "Cube.mesh.xml" becomes "Cube.mesh", then "Cube".
    name.ClearSuffix();
    name.ClearSuffix();
}

void SetDoubleSuffix(Filename& name, const char* suffix)
{
    ClearDoubleSuffix(name);
    // The suffix is appended as it stands, so it must bring its own leading dot.
    name.SetString(name.GetString() + String(suffix));
}

String SkeletonBaseName(const Filename& meshName)
{
    Filename file = meshName.GetFile();
    // Works on a local copy, so `meshName` keeps its suffixes.
    ClearDoubleSuffix(file);
    return file.GetString();
}

void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix)
{
    output.SetFile(Filename(base + String(suffix)));
    output.SetDirectory(directory);
}
