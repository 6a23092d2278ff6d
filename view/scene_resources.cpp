// The scene's folder as a resource location, Plugin_DotScene's codec
// reading the file, and the material names heard as its meshes load.
#include "scene_resources.h"

#include <filesystem>
#include <map>

#include <Ogre.h>
#include <OgreCodec.h>

#include "mesh_resources.h"
#include "ogre_runtime.h"

namespace view {

namespace {

constexpr char kDotScenePlugin[] = UMBRIX_OGRE_PLUGIN_DIR "/Plugin_DotScene";
// The extension Plugin_DotScene registers its codec for.
constexpr char kSceneCodec[] = "scene";
constexpr char kSceneNode[] = "UmbrixView/Scene";

// Hears the material names each mesh file holds while OGRE reads it.
class SceneMeshNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh* mesh, Ogre::String* name) override { byMesh[mesh].push_back(*name); }
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
    std::map<const Ogre::Mesh*, std::vector<std::string>> byMesh;
};

// Decodes the file into `node` with the listener on.
void Decode(Ogre::Codec& codec, const std::string& file, Ogre::SceneNode* node, SceneMeshNames* names)
{
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(file, kMeshGroup);
    Ogre::MeshManager::getSingleton().setListener(names);
    try {
        codec.decode(stream, Ogre::Any(node));
    } catch (...) {
        Ogre::MeshManager::getSingleton().setListener(nullptr);
        throw;
    }
    Ogre::MeshManager::getSingleton().setListener(nullptr);
}

}  // namespace

bool LoadScene(OgreRuntime& runtime, const std::string& path, LoadedScene* loaded, std::string* error)
{
    runtime.Root().loadPlugin(kDotScenePlugin);
    Ogre::Codec* codec = Ogre::Codec::getCodec(kSceneCodec);
    if (codec == nullptr) {
        *error = "OGRE has no DotScene loader (" + std::string(kDotScenePlugin) + ")";
        return false;
    }
    OpenFolderOf(path, runtime.Log(), &loaded->notes);
    // The loader makes its entities in the world's resource group.
    Ogre::ResourceGroupManager::getSingleton().setWorldResourceGroupName(kMeshGroup);
    Ogre::SceneManager& scene = runtime.Scene();
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode(kSceneNode);
    SceneMeshNames names;
    const std::size_t errorsBefore = runtime.Log().Errors().size();
    Decode(*codec, std::filesystem::path(path).filename().string(), node, &names);
    const std::vector<std::string> errors = ErrorsSince(runtime.Log(), errorsBefore);
    node->_update(true, false);
    for (const auto& named : scene.getMovableObjects("Entity")) {
        auto* entity = static_cast<Ogre::Entity*>(named.second);
        loaded->entities.push_back(entity);
        loaded->materialNames.push_back(names.byMesh[entity->getMesh().get()]);
    }
    loaded->lights = scene.getMovableObjects("Light").size();
    loaded->cameras = scene.getCameras().size();
    // The loader only logs what stops it: an empty scene after an error is
    // one it could not read.
    if (node->numChildren() == 0 && !errors.empty()) {
        *error = "OGRE's DotScene loader could not read it: " + errors.front();
        return false;
    }
    loaded->notes.insert(loaded->notes.end(), errors.begin(), errors.end());
    return true;
}

}  // namespace view
