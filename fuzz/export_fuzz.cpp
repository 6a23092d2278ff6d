// Fuzzes the whole export: a fuzzed scene that loads is written by both
// writers with every option on, its scene file written with every
// exportable object and its lights and cameras (a scene file is written
// only with conversion, which the command's run below leaves off), then
// exported whole by the command in
// export-all mode, with all takes where it has takes. Every written file
// must keep the invariants that every test export keeps (export_checks.h),
// material scripts beside the meshes and only the images they name, and
// nothing may appear outside the chosen directory, whatever the names,
// counts and values.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "c4d.h"
#include "dialog.h"
#include "dialog_model.h"
#include "export_checks.h"
#include "command/exportable.h"
#include "exporter.h"
#include "host_ui.h"
#include "plugin_host.h"
#include "scene_loader.h"
#include "scratch_folder.h"
#include "scene_file/scene_file.h"
#include "command/target_names.h"

namespace {

// A few frames are enough to exercise the keyframe rules (the demo
// document has 60); long documents would only slow the fuzzer down.
constexpr LONG kMostFrames = 60;

// Folder()/all receives the export-all files, Folder()/home the preferences.
std::string Folder()
{
    static const bool made = [] {
        const std::string& folder = fuzzing::ScratchFolder("export");
        mkdir((folder + "/all").c_str(), 0755);
        mkdir((folder + "/home").c_str(), 0755);
        return true;
    }();
    (void)made;
    return fuzzing::ScratchFolder("export");
}

// Exports everything, without converting, into Folder()/all; a document
// with takes with one animation per take.
class ExportAllUi : public host::HostUi {
public:
    void RunDialog(host::DialogModel& dialog) override
    {
        dialog.SetChecked(kGadgetExportAll, true);
        dialog.SetChecked(kGadgetExportUv, true);
        dialog.SetChecked(kGadgetMaterialName, true);
        dialog.SetChecked(kGadgetExportAllTakes, true);  // disabled without takes
        dialog.SetChecked(kGadgetConvertXml, false);
        dialog.Press(kGadgetOk);
    }
    std::optional<std::string> SelectFile(const std::string&, LONG mode, const std::string&) override
    {
        return mode == GE_DIRECTORY ? std::optional<std::string>(Folder() + "/all") : std::nullopt;
    }
    void ShowMessage(const std::string&) override {}
    void ShowConsole(const std::string&) override {}
};

void Check(const std::vector<std::string>& problems)
{
    if (problems.empty())
        return;
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s\n", problem.c_str());
    __builtin_trap();
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> Entries(const std::string& directory)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(directory.c_str())) {
        while (dirent* entry = readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(folder);
    }
    return names;
}

// The dialog's options that change how the vertices are made, with `keys`
// the keyframe options (at the source's keys, reduced), "Export poses", and
// with `data` the vertex colours and every UV set.
struct VertexOptions {
    LONG uv, share, hardEdges, boneNames, keys, poses, data;
};

// The tolerance of "Reduce keyframes" in the fuzzed exports.
constexpr Real kFuzzTolerance = 0.01f;

// Both writers on one object, into fixed names, the files checked.
void WriteObject(BaseObject* object, BaseDocument* document, const VertexOptions& options, const std::string& mesh,
                 const std::string& skeleton)
{
    Umbrix command;
    command.runParameters.exportUV = options.uv;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportSkeleton = 1;
    command.runParameters.includeMaterialName = 1;
    command.runParameters.shareVertices = options.share;
    command.runParameters.keepHardEdges = options.hardEdges;
    command.runParameters.keepBoneNames = options.boneNames;
    command.runParameters.exportColours = options.data;
    command.runParameters.exportAllUvSets = options.data;
    command.runParameters.sourceKeys = options.keys;
    command.runParameters.reduceKeys = options.keys;
    command.runParameters.reduceTolerance = kFuzzTolerance;
    command.runParameters.exportPoses = options.poses;
    command.runParameters.animationName = object->GetName();
    LONG lastFrame = document->GetMaxTime().GetFrame(document->GetFps());
    command.runParameters.endFrame =
        static_cast<Real>(lastFrame < 0 ? 0 : (lastFrame > kMostFrames ? kMostFrames : lastFrame));
    Filename meshName(mesh.c_str()), skeletonName(skeleton.c_str());
    unlink(mesh.c_str());
    unlink(skeleton.c_str());
    if (command.WriteMeshXMLFile(object, document, &meshName) == WriteOutcome::written)
        Check(testing_support::MeshProblems(mesh));
    if (command.runParameters.exportSkeleton &&
        command.WriteSkeletonXMLFile(object, document, &skeletonName) == WriteOutcome::written)
        Check(testing_support::SkeletonProblems(skeleton));
}

// Each exportable top-level object with UVs, once without the vertex
// options and once with all of them and poses, and with hard edges and
// poses without UVs, where points are split by their normals.
void WriteEachObject(BaseDocument* document)
{
    std::string mesh = Folder() + "/object" + kMeshSuffix, skeleton = Folder() + "/object" + kSkeletonSuffix;
    for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext()) {
        if (!IsExportable(object))
            continue;
        for (const VertexOptions& options : {VertexOptions{1, 0, 0, 0, 0, 0, 0}, VertexOptions{1, 1, 1, 1, 1, 1, 1},
                                             VertexOptions{0, 0, 1, 0, 0, 1, 1}})
            WriteObject(object, document, options, mesh, skeleton);
    }
    unlink(mesh.c_str());
    unlink(skeleton.c_str());
}

// The document's scene file with an entity for every exportable object,
// each naming a mesh of the object's name, and the document's lights and
// cameras.
void WriteSceneOf(BaseDocument* document)
{
    SceneFile scene;
    for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext())
        if (IsExportable(object))
            scene.AddEntity(object, object->GetName() + String(kBinaryMeshSuffix));
    const std::string path = Folder() + "/fuzz" + kSceneSuffix;
    unlink(path.c_str());
    if (scene.Write(document, Filename(Folder().c_str()), String("fuzz"), SceneLights::included) ==
        WriteOutcome::written)
        Check(testing_support::SceneProblems(path));
    unlink(path.c_str());
}

// The command's export-all run: files named after the objects, all inside
// the chosen directory, each one whole.
void ExportAll(BaseDocument* document)
{
    host::SetPluginHomeOverride(Folder() + "/home");
    Umbrix command;
    command.Execute(document);
    for (const std::string& name : Entries(Folder())) {
        if (name != "all" && name != "home") {
            std::fprintf(stderr, "written outside the chosen directory: %s\n", name.c_str());
            __builtin_trap();
        }
    }
    const std::string all = Folder() + "/all";
    // The images the scripts name, copied beside them: the only files
    // besides meshes, skeletons and scripts.
    std::set<std::string> images;
    for (const std::string& name : Entries(all)) {
        std::vector<std::string> named;
        if (EndsWith(name, kMaterialScriptSuffix))
            Check(testing_support::ScriptProblems(all + "/" + name, &named));
        images.insert(named.begin(), named.end());
    }
    for (const std::string& name : Entries(all)) {
        std::string path = all + "/" + name;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            std::fprintf(stderr, "not a regular file in the chosen directory: %s\n", name.c_str());
            __builtin_trap();
        }
        if (EndsWith(name, kMeshSuffix))
            Check(testing_support::MeshProblems(path));
        else if (EndsWith(name, kSkeletonSuffix))
            Check(testing_support::SkeletonProblems(path));
        else if (!EndsWith(name, kMaterialScriptSuffix) && !images.count(name))
            Check({path + ": a file the export does not write"});
        unlink(path.c_str());
    }
}

// Documents whose animation is long are cut short for the command's run,
// which samples every frame of the document.
bool ShortEnough(BaseDocument* document)
{
    return document->GetMaxTime().GetFrame(document->GetFps()) <= kMostFrames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ExportAllUi ui;
    host::SetHostUi(&ui);
    std::string error;
    host::DocumentPtr document =
        host::LoadSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
    if (!document)
        return 0;
    WriteEachObject(document.get());
    WriteSceneOf(document.get());
    if (ShortEnough(document.get()))
        ExportAll(document.get());
    // The failures the host saw (files not written) are each input's own.
    host::TakeFailures();
    return 0;
}
