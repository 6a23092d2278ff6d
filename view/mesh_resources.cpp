// The mesh's folder as an OGRE resource location, its scripts parsed and
// their errors kept (as OGRE logs them), and the mesh loaded from it.
#include "mesh_resources.h"

#include <filesystem>

#include <Ogre.h>

#include "ogre_runtime.h"

namespace view {

namespace {

// Hears the names the file holds while OGRE reads it, in submesh order.
class MeshNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String* name) override { materials.push_back(*name); }
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
    std::vector<std::string> materials;
};

constexpr char kErrorPrefix[] = "Error: ";

// Why the mesh's skeleton did not load, as far as can be told: OGRE logs
// only that it did not.
std::string SkeletonNote(const std::string& skeleton)
{
    return "skeleton " + skeleton + " " + WhyNotLoaded(skeleton) + " (the mesh is shown unanimated)";
}

// The absolute folder of `path` and its file name.
void SplitPath(const std::string& path, std::string* folder, std::string* name)
{
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    *folder = absolute.parent_path().string();
    *name = absolute.filename().string();
}

}  // namespace

std::vector<std::string> ErrorsSince(const LogRelay& log, std::size_t from)
{
    std::vector<std::string> errors;
    for (std::size_t i = from; i < log.Errors().size(); ++i) {
        const std::string& error = log.Errors()[i];
        errors.push_back(error.rfind(kErrorPrefix, 0) == 0 ? error.substr(sizeof kErrorPrefix - 1) : error);
    }
    return errors;
}

void OpenFolderOf(const std::string& path, const LogRelay& log, std::vector<std::string>* notes)
{
    std::string folder, name;
    SplitPath(path, &folder, &name);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder, "FileSystem", kMeshGroup, false, true);
    std::size_t errorsBefore = log.Errors().size();
    groups.initialiseResourceGroup(kMeshGroup);
    std::vector<std::string> errors = ErrorsSince(log, errorsBefore);
    notes->insert(notes->end(), errors.begin(), errors.end());
}

std::string WhyNotLoaded(const std::string& file)
{
    bool there = Ogre::ResourceGroupManager::getSingleton().resourceExists(kMeshGroup, file);
    return there ? "could not be loaded" : "is not in the mesh's folder";
}

bool LoadMesh(const std::string& path, const LogRelay& log, LoadedMesh* loaded, std::string* error)
{
    std::string folder, name;
    SplitPath(path, &folder, &name);
    MeshNames names;
    Ogre::MeshManager::getSingleton().setListener(&names);
    try {
        OpenFolderOf(path, log, &loaded->notes);
        // Shadow copies keep the vertices readable on the CPU, for skinning
        // and for the bounds of each pose.
        loaded->mesh = Ogre::MeshManager::getSingleton().load(name, kMeshGroup, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                              Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
        if (loaded->mesh->hasSkeleton() && !loaded->mesh->getSkeleton())
            loaded->notes.push_back(SkeletonNote(loaded->mesh->getSkeletonName()));
    } catch (const Ogre::Exception& failure) {
        Ogre::MeshManager::getSingleton().setListener(nullptr);
        *error = failure.getDescription();
        return false;
    }
    Ogre::MeshManager::getSingleton().setListener(nullptr);
    loaded->materialNames = names.materials;
    return true;
}

}  // namespace view
