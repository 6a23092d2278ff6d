// The run's scene file: its entities gathered as the meshes are made, its
// name chosen beside someone else's files, its text written.
#include "scene_file.h"

#include <new>

#include "scene_writer.h"
#include "command/messages.h"
#include "command/target_names.h"
#include "files/given_up_file.h"
#include "files/own_files.h"
#include "text/dot_scene_text.h"

void SceneFile::AddEntity(BaseObject* object, const String& meshFile)
{
    try {
        entities_.push_back(SceneEntity{object, meshFile});
    } catch (const std::bad_alloc&) {
        // Only noted here, so the export of the meshes can go on; WriteScene then refuses to write
        // a scene that lacks an entity.
        incomplete_ = true;
    }
}

WriteOutcome SceneFile::Write(BaseDocument* document, const Filename& directory, const String& base,
                              SceneLights lights)
{
    try {
        return WriteScene(document, directory, base, lights);
    } catch (const std::bad_alloc&) {
        // Memory may run out before a number is chosen, so the message names the plain, unnumbered
        // file.
        const Filename name = SceneFileName(directory, base, 0);
        return GiveUpFile(name, NotEnoughMemoryText(name));
    }
}

WriteOutcome SceneFile::WriteScene(BaseDocument* document, const Filename& directory, const String& base,
                                   SceneLights lights)
{
    // Takes the same way out as a real shortage, so that Write's handler is the one place that
    // reports it.
    if (incomplete_)
        throw std::bad_alloc();
    std::vector<ScenePlaced> lightsAndCameras;
    if (lights == SceneLights::included)
        lightsAndCameras = LightsAndCameras(document);
    // Decided before any name is looked for, so an empty scene touches no file and brings up no
    // message about names.
    if (entities_.empty() && lightsAndCameras.empty())
        return WriteOutcome::skipped;

    // Candidate 0 is the plain name. A name will do when nothing has it or when the file there
    // carries the exporter's mark, which is then replaced.
    const LONG number = FirstWritableNumber([&](LONG candidate) {
        const Filename name = SceneFileName(directory, base, candidate);
        return IsFree(name) || IsOwnFile(name, kSceneFileMark);
    });
    const Filename first = SceneFileName(directory, base, 0);
    if (number < 0)
        return GiveUpFile(first, NoSceneNameText(first, SceneFileName(directory, base, kMostNumberedFiles)));
    const Filename name = SceneFileName(directory, base, number);
    // A number above 0 means that the plain name belongs to someone else's file.
    if (number > 0)
        MessageDialog(ForeignSceneText(first, name));
    return WriteSceneText(name, entities_, lightsAndCameras);
}
