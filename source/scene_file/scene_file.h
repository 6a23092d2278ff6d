// The scene file of one export run (with "Write a scene file"): OGRE's
// DotScene text, which places the run's binary meshes as the document
// places their objects. Export-all writes one for the document, with its
// lights and cameras; single-object export one of its object.
//
// A .scene file that does not start with the exporter's mark is someone
// else's and is never replaced (files/own_files.h): the scene then takes
// the next numbered name (NAME-1.scene, ...), which a message says.
#pragma once

#include <vector>

#include "c4d.h"
#include "scene_contents.h"
#include "files/write_outcome.h"

enum class SceneLights { leftOut, included };

class SceneFile {
public:
    // Adds the entity of an exported object whose binary mesh `meshFile`
    // (a file name) was made in the scene's folder.
    void AddEntity(BaseObject* object, const String& meshFile);

    // Writes base.scene (or a numbered name) into `directory`: the
    // entities added, and with `lights` the document's lights and cameras.
    // Skipped when it would hold nothing; failed when it did not reach the
    // disk (the person has been told why).
    WriteOutcome Write(BaseDocument* document, const Filename& directory, const String& base, SceneLights lights);

private:
    WriteOutcome WriteScene(BaseDocument* document, const Filename& directory, const String& base, SceneLights lights);

    std::vector<SceneEntity> entities_;
    bool incomplete_ = false;  // an entity could not be added for lack of memory
};
