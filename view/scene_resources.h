// Loading an OGRE scene file as an application does: the scene's folder a
// resource location (its scripts parsed), OGRE's own DotScene loader
// (Plugin_DotScene) reading the scene below a node of its own, and what
// came of it: the entities with their meshes' material names as the files
// hold them, the lights and cameras, and what the loader logged as errors.
#pragma once

#include <string>
#include <vector>

namespace Ogre {
class Entity;
}

namespace view {

class OgreRuntime;

struct LoadedScene {
    std::vector<Ogre::Entity*> entities;
    // Per entity, its submeshes' material names as its mesh file holds them.
    std::vector<std::vector<std::string>> materialNames;
    std::size_t lights = 0;
    std::size_t cameras = 0;
    // What OGRE could not use but went on without: errors of the folder's
    // scripts, entities the loader could not make.
    std::vector<std::string> notes;
};

// False with the reason in `error` when OGRE could not read the file as a
// scene (not its XML, not a DotScene); throws what OGRE throws.
bool LoadScene(OgreRuntime& runtime, const std::string& path, LoadedScene* loaded, std::string* error);

}  // namespace view
