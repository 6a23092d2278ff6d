// Loading a binary mesh through OGRE's own resource system: the mesh's
// folder (or a scene's) becomes a resource location, so OGRE finds the
// skeleton, parses the .material scripts and reads the textures there as a
// game would.
#pragma once

#include <string>
#include <vector>

#include <OgreMesh.h>

namespace view {

class LogRelay;

// The resource group that holds the mesh's (or the scene's) folder.
constexpr char kMeshGroup[] = "UmbrixView.Mesh";

struct LoadedMesh {
    Ogre::MeshPtr mesh;
    // Each submesh's material name as the file holds it: OGRE keeps only
    // the materials it found.
    std::vector<std::string> materialNames;
    // What OGRE could not use but drew without: errors of the folder's
    // scripts, a skeleton that could not be loaded.
    std::vector<std::string> notes;
};

// "is not in the mesh's folder" or "could not be loaded": what can be told
// of a file of the mesh's group (a skeleton, a texture) OGRE did not load.
std::string WhyNotLoaded(const std::string& file);

// False with OGRE's reason in `error` when the file cannot be read as a mesh.
bool LoadMesh(const std::string& path, const LogRelay& log, LoadedMesh* loaded, std::string* error);

// The folder of `path` as kMeshGroup's location, its scripts parsed: OGRE
// logs each error of their text or their content and goes on without what
// it could not read; those errors are appended to `notes`. Throws what
// OGRE throws.
void OpenFolderOf(const std::string& path, const LogRelay& log, std::vector<std::string>* notes);

// OGRE's errors logged since the `from`-th, without their "Error: ".
std::vector<std::string> ErrorsSince(const LogRelay& log, std::size_t from);

}  // namespace view
