// Resolving the entity's materials and making the sheet's own.
#include "materials.h"

#include <algorithm>
#include <filesystem>

#include <Ogre.h>

#include "mesh_resources.h"

namespace view {

namespace {

// Searches the materials OGRE already holds for one that uses a given file, and checks an entity's
// submeshes for missing materials and textures. ResolveMaterials passes each material it finds to
// CheckTextures and gives each submesh without one the shared fallback from UnlitMaterial.
// Materials made here live in a group of their own, apart from the mesh's. The searches see only
// materials that exist by then, so the folder's scripts must be parsed first.
constexpr char kOwnGroup[] = "UmbrixView.Own";
constexpr char kMissingMaterial[] = "UmbrixView/MissingMaterial";
constexpr char kNoName[] = "(no material name)";

void AddOnce(std::vector<std::string>* list, const std::string& text)
{
    if (std::find(list->begin(), list->end(), text) == list->end())
        list->push_back(text);
}

// Loads the material and names each texture unit OGRE could not fill.
void CheckTextures(const Ogre::MaterialPtr& material, std::vector<std::string>* notes)
{
    // Loading compiles the material and tries its textures; before that there may be no best
    // technique and no failure flag to read.
    material->load();
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique)
        return;
    for (Ogre::Pass* pass : technique->getPasses())
        for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
            if (unit->isTextureLoadFailing())
                AddOnce(notes, "texture " + unit->getTextureName() + " of material " + material->getName() + " " +
                                   WhyNotLoaded(unit->getTextureName()));
}

}  // namespace

bool UsesTexture(const Ogre::Material& material, const std::string& fileName)
{
    // Every technique and every animation frame counts, not just what OGRE would draw now; the
    // name must match exactly, case included.
    for (Ogre::Technique* technique : material.getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned int frame = 0; frame < unit->getNumFrames(); ++frame)
                    if (unit->getFrameTextureName(frame) == fileName)
                        return true;
    return false;
}

std::string MaterialUsingTexture(const std::string& fileName, const std::string& group)
{
    Ogre::ResourceManager::ResourceMapIterator resources = Ogre::MaterialManager::getSingleton().getResourceIterator();
    while (resources.hasMoreElements()) {
        Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(resources.getNext());
        if (material->getGroup() == group && UsesTexture(*material, fileName))
            return material->getName();
    }
    return "";
}

std::string TextureInTheWay(const std::string& sheet, const std::string& input, const std::string& group)
{
    std::error_code ignored;
    // Both paths are made canonical so that their spelling does not matter: out/../m/Body.png and
    // m/Body.mesh share the folder m, so Body.png is looked up. The sheet need not exist yet.
    std::filesystem::path sheetPath =
        std::filesystem::weakly_canonical(std::filesystem::absolute(sheet, ignored), ignored);
    std::filesystem::path inputPath =
        std::filesystem::weakly_canonical(std::filesystem::absolute(input, ignored), ignored);
    if (sheetPath.parent_path() != inputPath.parent_path())
        return "";
    return MaterialUsingTexture(sheetPath.filename().string(), group);
}

Ogre::MaterialPtr UnlitMaterial(const std::string& name, const Ogre::ColourValue& colour)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(kOwnGroup))
        groups.createResourceGroup(kOwnGroup);
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Creating a name twice in one group throws, so an existing material is returned as it is, and
    // `colour` counts only on a name's first call.
    Ogre::MaterialPtr material = materials.getByName(name, kOwnGroup);
    if (material)
        return material;
    material = materials.create(name, kOwnGroup);
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    // Lit, but with only an emissive colour: exactly `colour` whatever the lights.
    pass->setAmbient(Ogre::ColourValue::Black);
    pass->setDiffuse(Ogre::ColourValue::Black);
    pass->setSpecular(Ogre::ColourValue::Black);
    pass->setSelfIllumination(colour);
    material->load();
    return material;
}

MaterialReport ResolveMaterials(Ogre::Entity& entity, const std::vector<std::string>& names)
{
    MaterialReport report;
    for (std::size_t i = 0; i < entity.getNumSubEntities(); ++i) {
        Ogre::SubEntity* sub = entity.getSubEntity(i);
        // Asked of the submesh, because setMaterial below changes only the sub-entity and leaves
        // the mesh as it was loaded.
        const Ogre::MaterialPtr& material = sub->getSubMesh()->getMaterial();
        if (material) {
            CheckTextures(material, &report.textureNotes);
            continue;
        }
        // With two names and three submeshes, index 2 gets an empty name and is reported as
        // kNoName.
        std::string name = i < names.size() ? names[i] : "";
        AddOnce(&report.missing, name.empty() ? kNoName : name);
        sub->setMaterial(UnlitMaterial(kMissingMaterial, kMissingMaterialColour));
    }
    return report;
}

}  // namespace view
