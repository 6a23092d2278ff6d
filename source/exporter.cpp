// The export command: the dialog, the target file or directory, the writers,
// the material scripts and the converter for each exported object, the
// scene file, and the messages that report the outcome; and WriteString.
#include <new>

#include "c4d.h"
#include "dialog.h"
#include "exporter.h"
#include "command/conversion.h"
#include "command/exportable.h"
#include "command/messages.h"
#include "command/run_file_names.h"
#include "command/target_names.h"
#include "files/file_names.h"
#include "materials/material_scripts.h"
#include "scene_file/scene_file.h"
#include "text/text_output.h"

namespace {

// The objects export-all writes files for.
LONG CountExportable(BaseDocument* doc)
{
    LONG count = 0;
    for (BaseObject* object = doc->GetFirstObject(); object != nullptr; object = object->GetNext())
        count += IsExportable(object) && HasSubmeshes(object) ? 1 : 0;
    return count;
}

Filename* SelectTarget(LONG mode, const char* title)
{
    Filename* name = new (std::nothrow) Filename;
    if (name == nullptr)
        return nullptr;
    String text(title);
    if (name->FileSelect(FSTYPE_ANYTHING, mode, &text))
        return name;
    delete name;
    return nullptr;
}

// "Write a scene file" counts with conversion only: its entities name the
// binary meshes.
bool WritesScene(const ExportParameters& parameters)
{
    return parameters.convertXML != 0 && parameters.writeSceneFile != 0;
}

// The binary mesh beside `meshFile`, by its file name.
String BinaryMeshName(const Filename& meshFile)
{
    return SkeletonBaseName(meshFile) + String(kBinaryMeshSuffix);
}

// What became of an object's mesh file and of the material script due
// beside it.
struct MeshFiles {
    WriteOutcome mesh;
    bool scriptFailed;  // a script was due and did not reach the disk
};

// Writes the mesh file of `object` into `file` and, when the run writes
// material scripts, the script for its materials beside it.
MeshFiles WriteMeshFiles(Umbrix& command, BaseObject* object, BaseDocument* doc, Filename* file,
                         MaterialScripts& scripts)
{
    const ExportParameters& parameters = command.runParameters;
    const bool withScript = parameters.includeMaterialName != 0 && parameters.writeMaterialScripts != 0;
    MeshMaterials materials;
    MeshFiles files{command.WriteMeshXMLFile(object, doc, file, withScript ? &materials : nullptr), false};
    if (files.mesh == WriteOutcome::written && withScript)
        files.scriptFailed =
            scripts.Write(doc, *file, materials.Data(), materials.Count()) == WriteOutcome::failed;
    return files;
}

// Export-all mode: writes and converts the files of one object, named after
// it (as no earlier object of the run is), into `directory`; `output` is the
// run's reused file name. A binary mesh made is the entity of the object in
// `scene` (null: no scene file). True when every file the object needed is
// on disk (a skipped skeleton is none).
bool ExportIntoDirectory(Umbrix& command, BaseObject* object, BaseDocument* doc, const Filename& directory,
                         Filename& output, RunFileNames& names, MaterialScripts& scripts, SceneFile* scene)
{
    bool cut = false, numberCut = false;
    const String base = names.Claim(ObjectFileBase(object->GetName(), &cut), &numberCut);
    PointAt(output, directory, base, kMeshSuffix);
    if (cut || numberCut)
        MessageDialog(ShortenedNameText(object->GetName(), output));
    const MeshFiles mesh = WriteMeshFiles(command, object, doc, &output, scripts);
    if (mesh.mesh == WriteOutcome::written &&
        ConvertQuietly(command.runParameters, output, FileKind::mesh, command.writtenMesh) &&
        scene != nullptr)
        scene->AddEntity(object, BinaryMeshName(output));

    WriteOutcome skeleton = WriteOutcome::skipped;
    if (command.runParameters.exportSkeleton) {
        PointAt(output, directory, base, kSkeletonSuffix);
        skeleton = command.WriteSkeletonXMLFile(object, doc, &output);
        if (skeleton == WriteOutcome::written)
            ConvertQuietly(command.runParameters, output, FileKind::skeleton);
    }
    return mesh.mesh == WriteOutcome::written && !mesh.scriptFailed && skeleton != WriteOutcome::failed;
}

}  // namespace

Bool Umbrix::Execute(BaseDocument* doc)
{
    ExporterDialog* dialog = new (std::nothrow) ExporterDialog(doc);
    if (dialog == nullptr)
        return 0;
    runParameters = dialog->exportParameters;
    delete dialog;
    writtenClips = String();

    if (runParameters.cancelled)
        return 0;
    if (runParameters.noObject) {
        MessageDialog(String(kNoObjectText));
        return 0;
    }
    if (runParameters.exportAll) {
        ExportAll(doc);
        return 1;
    }
    return ExportSingle(doc);
}

LONG Umbrix::GetState(BaseDocument*)
{
    return CMD_ENABLED;
}

Filename* Umbrix::SelectFilename()
{
    return SelectTarget(GE_SAVE, kSaveSelectorTitle);
}

Filename* Umbrix::SelectPath()
{
    return SelectTarget(GE_DIRECTORY, kDirectorySelectorTitle);
}

Bool Umbrix::ExportSingle(BaseDocument* doc)
{
    Filename* file = SelectFilename();
    if (file == nullptr)
        return 1;
    const String chosen = file->GetFile().GetString();
    const bool shortened = SetFittingDoubleSuffix(*file, kMeshSuffix);

    BaseObject* object = runParameters.object;
    if (object == nullptr) {
        MessageDialog(String(kNoObjectText));
        delete file;
        return 0;
    }
    if (!IsExportable(object)) {
        MessageDialog(NotExportableText(object->GetName()));
        delete file;
        return 0;
    }
    if (!HasSubmeshes(object)) {
        MessageDialog(NothingToExportText(object->GetName(), object->GetType() == Opolygon));
        delete file;
        return 0;
    }

    if (shortened)
        MessageDialog(ShortenedNameText(chosen, *file));
    // A file that was not written is neither converted nor reported: the
    // host has already said why it could not be written.
    MaterialScripts scripts;
    SceneFile scene;
    const MeshFiles mesh = WriteMeshFiles(*this, object, doc, file, scripts);
    if (mesh.mesh == WriteOutcome::written && ReportMesh(runParameters, *file, writtenMesh, mesh.scriptFailed))
        scene.AddEntity(object, BinaryMeshName(*file));
    if (runParameters.exportSkeleton) {
        SetDoubleSuffix(*file, kSkeletonSuffix);
        if (WriteSkeletonXMLFile(object, doc, file) == WriteOutcome::written)
            ReportSkeleton(runParameters, *file, writtenClips);
    }
    // The scene of the one object: its node and entity, named as its files.
    if (WritesScene(runParameters))
        scene.Write(doc, file->GetDirectory(), SkeletonBaseName(*file), SceneLights::leftOut);
    delete file;
    return 1;
}

void Umbrix::ExportAll(BaseDocument* doc)
{
    Filename* directory = SelectPath();
    Filename* output = new (std::nothrow) Filename;
    if (directory == nullptr || output == nullptr) {
        delete output;
        delete directory;
        return;
    }
    // Objects without polygons in or below them give no file, are not
    // counted, and are named together on the console.
    const LONG count = CountExportable(doc);
    RunFileNames names;
    MaterialScripts scripts;
    SceneFile scene;
    SceneFile* withScene = WritesScene(runParameters) ? &scene : nullptr;
    String skipped;
    // With "Export all takes": the animations of the skeletons written, the
    // same takes for every object.
    String clips;
    LONG exported = 0, position = 0;
    for (BaseObject* object = doc->GetFirstObject(); object != nullptr && !GeTestBreak(); object = object->GetNext()) {
        if (!IsExportable(object))
            continue;
        if (!HasSubmeshes(object)) {
            skipped += String(skipped.Content() ? ", " : "") + QuotedName(object->GetName());
            continue;
        }
        StatusSetText(ExportingObjectText(++position, count, object->GetName()));
        if (ExportIntoDirectory(*this, object, doc, *directory, *output, names, scripts, withScene))
            ++exported;
        if (writtenClips.Content())
            clips = writtenClips;
    }
    if (withScene != nullptr && !GeTestBreak())
        scene.Write(doc, *directory, SceneBaseName(doc->GetDocumentName()), SceneLights::included);
    StatusClear();
    if (skipped.Content())
        GePrint(SkippedObjectsText(skipped));
    MessageDialog(clips.Content() ? ExportedCountText(exported, clips) : ExportedCountText(exported));
    delete output;
    delete directory;
}

Bool Umbrix::WriteString(const String& text, BaseFile* file)
{
    return WriteText(text, file);
}
