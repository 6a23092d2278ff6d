// The bounds of an entity as OGRE poses it: every vertex it draws, after
// OGRE's own (software) skinning and vertex animation.
#pragma once

#include <OgreAxisAlignedBox.h>

namespace Ogre {
class Entity;
class Root;
}  // namespace Ogre

namespace view {

// Asks OGRE to pose the entity on the CPU, so its posed vertices can be read.
void PoseOnCpu(Ogre::Entity& entity);

// Updates the entity's animation to its animation states and measures the
// result. Null when the entity has no vertices.
Ogre::AxisAlignedBox PosedBounds(Ogre::Root& root, Ogre::Entity& entity);

}  // namespace view
