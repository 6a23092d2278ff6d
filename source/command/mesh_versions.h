// The binary mesh versions the export can write, for engines older than
// the newest OGRE: each with the skeleton format that OGRE of that time
// reads (SkeletonSerializer writes 1.8 and 1.0), and whether it holds the
// normals of poses (not before 1.8).
#pragma once

#include "c4d.h"

struct MeshVersion {
    const char* label;          // as the dialog and OgreMeshUpgrader's -V spell it
    const char* skeletonLabel;  // the matching skeleton format
    bool posesHaveNormals;
};

// The newest first: "Mesh version"'s entries in order, index 0 the default.
constexpr MeshVersion kMeshVersions[] = {
    {"1.10", "1.8", true}, {"1.8", "1.8", true}, {"1.7", "1.0", false}, {"1.4", "1.0", false}, {"1.0", "1.0", false},
};
constexpr LONG kMeshVersionCount = sizeof kMeshVersions / sizeof kMeshVersions[0];
// The newest skeleton format, which OgreXMLConverter always writes.
constexpr char kNewestSkeletonLabel[] = "1.8";

// The version of `index` (the newest for an index out of range).
inline const MeshVersion& MeshVersionOf(LONG index)
{
    return kMeshVersions[index >= 0 && index < kMeshVersionCount ? index : 0];
}
