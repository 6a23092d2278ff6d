// What OgreMeshUpgrader does to a mesh, done by umbrix-convert to the mesh
// it made of the XML before writing it (-upgrade): the same OGRE calls in
// the same order, so that the file is the one OgreMeshUpgrader would write
// of OgreXMLConverter's, also for a mesh without material names, which
// OgreMeshUpgrader refuses.
#pragma once

#include <OgreMesh.h>

namespace convert {

struct MeshUpgrade {
    bool on = false;        // -upgrade
    bool reorganise = true; // the buffers as OGRE recommends, unless -r
    bool edgeLists = true;  // built unless -e
    bool tangents = false;  // -t
    bool tangentParity = false;  // -ts 4: 4 components, the handedness in the fourth
    unsigned short lodLevels = 0;  // -l: generated levels of lower detail
    float lodDistance = 500;       // -d: each level that much farther than the one before
    float lodPercent = 20;         // -p: each level removes that much more of the vertices
};

// Reorganises the vertex buffers as OGRE recommends (unless -r), generates the levels
// of detail, builds or frees the edge lists and builds the tangents.
void UpgradeMesh(const MeshUpgrade& upgrade, const Ogre::MeshPtr& mesh);

}  // namespace convert
