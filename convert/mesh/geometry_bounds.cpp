// The bounds of a geometry, computed as OGRE's XML reader computes them.
#include <algorithm>

#include "geometry_bounds.h"

namespace convert {

void GeometryBounds::Add(const Ogre::Vector3& position)
{
    if (first) {
        min = max = position;
        maxSquaredRadius = position.squaredLength();
        first = false;
        return;
    }
    min.makeFloor(position);
    max.makeCeil(position);
    maxSquaredRadius = std::max(position.squaredLength(), maxSquaredRadius);
}

}  // namespace convert
