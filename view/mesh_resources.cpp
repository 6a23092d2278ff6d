// The mesh's folder as an OGRE resource location, its scripts parsed and
// their errors kept, and the mesh loaded from it.
#include "mesh_resources.h"

#include <filesystem>

#include <Ogre.h>
#include <OgreScriptCompiler.h>

#include "ogre_runtime.h"

namespace view {

namespace {

// Keeps each script error as "FILE:LINE: what" (and lets OGRE log it too).
class ScriptErrors : public Ogre::ScriptCompilerListener {
public:
    void handleError(Ogre::ScriptCompiler* compiler, Ogre::uint32 code, const Ogre::String& file, int line,
                     const Ogre::String& message) override
    {
        Ogre::ScriptCompilerListener::handleError(compiler, code, file, line, message);
        std::string text = file + ":" + std::to_string(line) + ": " + Ogre::ScriptCompiler::formatErrorCode(code);
        if (!message.empty())
            text += " " + message;
        errors.push_back(text);
    }
    std::vector<std::string> errors;
};

// Hears the names the file holds while OGRE reads it, in submesh order.
class MeshNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String* name) override { materials.push_back(*name); }
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
    std::vector<std::string> materials;
};

// The absolute folder of `path` and its file name.
void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    *folder = absolute.parent_path().string();
    *name = absolute.filename().string();
}

}  // namespace

bool LoadMesh(const std::string& path, const LogRelay& log, LoadedMesh* loaded, std::string* error)
{
    std::string folder, name;
    SplitPath(path, &folder, &name);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    ScriptErrors scriptErrors;
    Ogre::ScriptCompilerManager::getSingleton().setListener(&scriptErrors);
    MeshNames names;
    Ogre::MeshManager::getSingleton().setListener(&names);
    try {
        groups.addResourceLocation(folder, "FileSystem", kMeshGroup, false, true);
        groups.initialiseResourceGroup(kMeshGroup);
        std::size_t errorsBefore = log.Errors().size();
        // Shadow copies keep the vertices readable on the CPU, for skinning
        // and for the bounds of each pose.
        loaded->mesh = Ogre::MeshManager::getSingleton().load(name, kMeshGroup, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                              Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        if (!loaded->mesh->getSkeletonName().empty() && !loaded->mesh->hasSkeleton()) {
            std::string reason = log.Errors().size() > errorsBefore ? ": " + log.Errors()[errorsBefore] : "";
            loaded->notes.push_back("skeleton " + loaded->mesh->getSkeletonName() + " could not be loaded" + reason +
                                    " (the mesh is shown unanimated)");
        }
    } catch (const Ogre::Exception& failure) {
        Ogre::ScriptCompilerManager::getSingleton().setListener(nullptr);
        Ogre::MeshManager::getSingleton().setListener(nullptr);
        *error = failure.getDescription();
        return false;
    }
    Ogre::ScriptCompilerManager::getSingleton().setListener(nullptr);
    Ogre::MeshManager::getSingleton().setListener(nullptr);
    loaded->materialNames = names.materials;
    loaded->notes.insert(loaded->notes.begin(), scriptErrors.errors.begin(), scriptErrors.errors.end());
    return true;
}

}  // namespace view
