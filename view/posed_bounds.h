// The bounds of an entity as OGRE poses it: every vertex it draws, after
// OGRE's own (software) skinning and vertex animation.
#pragma once

#include <cstddef>

#include <OgreAxisAlignedBox.h>

namespace Ogre {
class Entity;
class Root;
}  // namespace Ogre

namespace view {

// Asks OGRE to pose the entity on the CPU, so its posed vertices can be read.
void PoseOnCpu(Ogre::Entity& entity);

struct PosedBounds {
    Ogre::AxisAlignedBox bounds;  // null when the entity has no vertices
    std::size_t notFinite = 0;    // positions left out: NaN or infinite
};

// Updates the entity's animation to its animation states and measures the
// result.
PosedBounds MeasurePose(Ogre::Root& root, Ogre::Entity& entity);

}  // namespace view
