// What the importer does differently by the file's format, where assimp
// hands every format over in one shape but the formats mean it differently:
//   - the up axis: assimp leaves a Z-up scene as the file gives it for
//     Blender's .blend files, Valve's SMD, trueSpace's COB and SCN, 3D
//     GameStudio's HMP terrains, and FBX files whose UpAxis setting says Z
//     (others it turns itself: COLLADA's up axis, 3DS, MD2, MD5, Half-Life
//     and GameStudio MDL, ... in the root node's transformation);
//   - the space of a skin's inverse bind matrices (assimp's offset
//     matrices): glTF's joint matrices and X's skin weights are in the
//     scene's space and ignore the mesh node's placement; FBX's, COLLADA's,
//     MD5's and the other formats' are in the mesh node's space;
//   - the position of a camera or light: relative to its node, as assimp
//     says, but for 3DS, whose reader gives it in the file's space, which
//     the node's placement already holds;
//   - a spot light's cone angles: whole apex angles, but for glTF, whose
//     reader passes on glTF's angles from the axis.
#pragma once

#include <assimp/scene.h>

#include <string>

#include "assimp_node_pose.h"
#include "import/assimp_lights_cameras.h"

namespace host {

// The identity where nothing needs turning; else the quarter turn about X
// that takes the file's up axis to +Y (and its -Y front to +Z).
DMatrix TurnToYUp(const aiScene& scene, const std::string& path);

enum class OffsetSpace {
    scene,     // the scene's space: the mesh node's placement plays no part
    meshNode,  // the space of the mesh node at rest
};

// The space of the offset matrices of the file at `path`, by its format.
OffsetSpace OffsetSpaceOf(const std::string& path);

// Whether the cameras' and lights' positions of the file at `path` are
// relative to their nodes (false: the nodes hold them already).
bool LightAndCameraPositionsInNodeSpace(const std::string& path);

// How the spot cone angles of the file at `path` are measured.
ConeAngles ConeAnglesOf(const std::string& path);

}  // namespace host
