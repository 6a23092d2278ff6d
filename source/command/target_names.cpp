// The double-suffix rule of the export's file names, and the names of the
// material scripts beside a mesh and of the scene file.
#include "target_names.h"

#include <string>

#include "files/file_names.h"
#include "lists/text_bytes.h"

namespace {

// `base`, or base-number above 0.
String NumberedBase(const String& base, LONG number)
{
    return number > 0 ? base + String("-") + LongToString(number) : base;
}

}  // namespace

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

bool SetFittingDoubleSuffix(Filename& name, const char* suffix)
{
    ClearDoubleSuffix(name);
    const String base = name.GetFile().GetString();
    const std::string bytes = base.GetCStringLen(STRINGENCODING_8BIT) > static_cast<LONG>(common::kBaseNameMostBytes)
                                  ? BytesOf(base)
                                  : std::string();
    // A base that fits stays; so does one without memory for its bytes, and
    // the host then says why its file could not be written.
    if (bytes.empty()) {
        name.SetString(name.GetString() + String(suffix));
        return false;
    }
    name.SetFile(Filename(StringOf(common::CutToWholeCharacters(bytes, common::kBaseNameMostBytes) + suffix)));
    return true;
}

String SkeletonBaseName(const Filename& meshName)
{
    Filename file = meshName.GetFile();
    ClearDoubleSuffix(file);
    return file.GetString();
}

Filename MaterialScriptName(const Filename& meshName, LONG number)
{
    Filename script = meshName;
    script.SetFile(Filename(NumberedBase(SkeletonBaseName(meshName), number) + String(kMaterialScriptSuffix)));
    return script;
}

Filename SceneFileName(const Filename& directory, const String& base, LONG number)
{
    Filename scene;
    PointAt(scene, directory, NumberedBase(base, number), kSceneSuffix);
    return scene;
}

String SceneBaseName(const Filename& documentName)
{
    Filename file = documentName.GetFile();
    file.ClearSuffix();
    const String base = file.GetString();
    return SafeFileName(base.Content() ? base : String(kUnnamedDocumentBase));
}

void PointAt(Filename& output, const Filename& directory, const String& base, const char* suffix)
{
    output.SetFile(Filename(base + String(suffix)));
    output.SetDirectory(directory);
}
