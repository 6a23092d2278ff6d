// Where a skin's mesh stands when it is bound to its bones: the placement
// that takes the mesh's own coordinates into the scene's (turned) space,
// from which every bone's bind placement follows (this placement times the
// inverse of the bone's offset matrix).
//
// Where the nodes at rest pose the skin in a bind pose (every weighting
// bone's rest placement times its offset matrix is one and the same
// placement), the skin stands as the file stands it: that placement.
// (That placement shows the space the offsets are given in: the scene's,
// or the mesh node's at rest.) Otherwise it is the bind pose the offset
// matrices define, in the space the format gives them in.
#pragma once

#include <assimp/scene.h>

#include "assimp_node_pose.h"
#include "import/assimp_format_rules.h"

namespace host {

// `rest` poses the scene's nodes unanimated; `axes` turns the scene's space
// (TurnToYUp); `meshNode` holds the mesh.
DMatrix SkinBindPlacement(const aiScene& scene, const aiMesh& mesh, const NodePoses& rest, const DMatrix& axes,
                          const aiNode* meshNode, OffsetSpace formatRule);

}  // namespace host
