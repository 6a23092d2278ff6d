// The morph targets of an assimp mesh (its animation meshes, whose
// positions and normals assimp gives whole, not as offsets) as the pose
// morph tag of the polygon object made from the mesh: each target's offset
// per point (its vertex less the mesh's, through the placement's axes) and,
// where the mesh has normals, per polygon corner (its normal less the
// corner's normal, both through the placement as normals). Vertices are
// welded into one point only where every target moves them alike.
#pragma once

#include <assimp/mesh.h>

#include <array>
#include <cstdint>
#include <vector>

#include "c4d_object.h"
#include "geometry_bake.h"

namespace host {

// Each vertex's number among the distinct sets of its positions in the
// targets (0 for a mesh without targets), so that the weld keeps apart the
// vertices that a target moves differently.
std::vector<std::uint32_t> MotionSets(const aiMesh& mesh);

// Adds a pose morph tag of the mesh's targets to `object`, whose points
// are `pointOfVertex`'s welded points and whose polygons have, per corner,
// the vertices `cornerVertices` (a, b, c, d). Nothing for a mesh without
// targets. False when memory ran out.
bool AddMorphTargets(const aiMesh& mesh, const GeometryBake& bake, const std::vector<LONG>& pointOfVertex,
                     const std::vector<std::array<unsigned, 4>>& cornerVertices, PolygonObject* object);

}  // namespace host
