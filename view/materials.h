// The materials the sheet draws with: each submesh's material as OGRE
// resolves it from the mesh's folder, a marked fallback for the missing
// ones, and the sheet's own unlit colours (ground grid).
#pragma once

#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreMaterial.h>

namespace Ogre {
class Entity;
}

namespace view {

// A missing material is drawn in pure, unlit magenta: no light or texture
// makes it look like a material that was found.
const Ogre::ColourValue kMissingMaterialColour(1, 0, 1);

struct MaterialReport {
    std::vector<std::string> missing;       // material names, each once, in submesh order
    std::vector<std::string> textureNotes;  // textures of found materials OGRE could not load
};

// Gives every submesh whose material OGRE did not find the fallback;
// `names` are the submeshes' material names as the mesh file holds them.
MaterialReport ResolveMaterials(Ogre::Entity& entity, const std::vector<std::string>& names);

// The first material of `group` that uses the file `fileName` as a texture,
// or "" when none does.
std::string MaterialUsingTexture(const std::string& fileName, const std::string& group);

// The material of `group` that uses the file the sheet `sheet` would
// replace as a texture, when the sheet is to go into the folder of `input`
// (a texture named after its mesh, Body.png beside Body.mesh, is common);
// "" when none does.
std::string TextureInTheWay(const std::string& sheet, const std::string& input, const std::string& group);

// A material of one colour that lighting does not change.
Ogre::MaterialPtr UnlitMaterial(const std::string& name, const Ogre::ColourValue& colour);

}  // namespace view
