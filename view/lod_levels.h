// The levels of detail a sheet shows after the poses: each level of lower
// detail that OGRE generated into the mesh, drawn in the bind pose with
// that level forced, labelled with its triangles and where it begins.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
class Mesh;
}  // namespace Ogre

namespace view {

struct SheetLodLevel {
    unsigned short index = 0;  // OGRE's, 1 the first level after the full mesh
    std::string label;         // "LOD 1 · 2938/3732 triangles · from 7.39"
};

// The generated levels after the full mesh, the first eight of them;
// none for a mesh without, or with manual levels (other meshes of their
// own). `more` receives how many levels are left out.
std::vector<SheetLodLevel> SheetLodLevels(const Ogre::Mesh& mesh, std::size_t* more);

// Draws the entity at level `index` (0: OGRE's own choice again).
void ShowLodLevel(Ogre::Entity& entity, unsigned short index);

}  // namespace view
