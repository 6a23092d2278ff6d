// The bounds of one geometry's positions, kept as OGRE's XML reader keeps
// them: (0,0,0) to (1,1,1) and a radius of -1 until the first position,
// then its floor, ceiling and the largest squared length, in float.
#pragma once

#include <OgreVector.h>

namespace convert {

struct GeometryBounds {
    Ogre::Vector3 min = Ogre::Vector3::ZERO;
    Ogre::Vector3 max = Ogre::Vector3::UNIT_SCALE;
    float maxSquaredRadius = -1;
    bool first = true;

    void Add(const Ogre::Vector3& position);
};

}  // namespace convert
