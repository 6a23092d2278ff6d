// The double-suffix rule of the export's file names, and the names of the
// material scripts beside a mesh.
#include "target_names.h"

void ClearDoubleSuffix(Filename& name)
{
    name.ClearSuffix();
    name.ClearSuffix();
}

void SetDoubleSuffix(Filename& name, const char* suffix)
{
    ClearDoubleSuffix(name);
    name.SetString(name.GetString() + String(suffix));
}

String SkeletonBaseName(const Filename& meshName)
{
    Filename file = meshName.GetFile();
    ClearDoubleSuffix(file);
    return file.GetString();
}

Filename MaterialScriptName(const Filename& meshName, LONG number)
{
    String base = SkeletonBaseName(meshName);
    if (number > 0)
        base = base + String("-") + LongToString(number);
    Filename script = meshName;
    script.SetFile(Filename(base + String(kMaterialScriptSuffix)));
    return script;
}

void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix)
{
    output.SetFile(Filename(base + String(suffix)));
    output.SetDirectory(directory);
}
