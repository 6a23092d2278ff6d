// A read skeleton document made into an OGRE Skeleton as OGRE's
// XMLSkeletonSerializer makes it: bones by name and number, then (only
// where the document has a <bonehierarchy>, as in OGRE) their parents,
// bind poses, animations and animation links.
#pragma once

#include <OgreSkeleton.h>

#include "element_tree.h"
#include "warnings.h"

namespace convert {

// Throws ReadError, and whatever OGRE throws (Ogre::Exception).
void AssembleSkeleton(const ElementTree& tree, Ogre::Skeleton& skeleton, Warnings& warnings);

}  // namespace convert
