// Where a document has its objects, in the terms OGRE's scene must match:
// an exported object's box as OGRE computes an entity's world box, and
// where an object stands in the world at rest.
#pragma once

#include <string>

#include <OgreAxisAlignedBox.h>

#include "c4d_document.h"

namespace testing_support {

// The object's placement in the world at rest: the product of the rest
// placements from the top of the document down to it.
Matrix WorldRestPlacement(const BaseObject* object);

// The box OGRE must give the entity of an exported object: the box of the
// corners of every polygon of the object and of the polygon objects below
// it, in the object's own space at rest (as its mesh holds them), turned
// and moved by the object's world placement, boxed again.
Ogre::AxisAlignedBox DocumentWorldBox(const BaseObject* exported);

// The first object of that name (and of that type, unless it is 0) at any
// depth, or null.
BaseObject* ObjectNamed(BaseDocument& document, const std::string& name, LONG type = 0);

}  // namespace testing_support
