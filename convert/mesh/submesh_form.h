// What a <submesh>'s attributes say about how its faces are read: the
// operation type, whether OGRE reads faces for it at all, 32-bit indices
// and shared vertices, as OGRE's readSubMeshes takes them.
#pragma once

#include <OgreRenderOperation.h>

#include "element_tree.h"
#include "events.h"

namespace convert {

struct SubmeshForm {
    Ogre::RenderOperation::OperationType operation = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    bool readFaces = true;  // OGRE reads no faces of lines and points
    bool useSharedVertices = false;
    bool use32BitIndexes = false;
};

SubmeshForm FormOf(const ElementView& submesh);
SubmeshForm FormOf(const Element& submesh);

}  // namespace convert
