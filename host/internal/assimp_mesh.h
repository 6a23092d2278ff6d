// One assimp mesh as a host polygon object: welded points, triangles and
// quads (larger polygons fanned into triangles), every UV set (v running
// down the image, as the host has it), the first colour set and the normals
// per polygon corner, all through a placement baked into the geometry.
#pragma once

#include <assimp/mesh.h>

#include <memory>
#include <string>
#include <vector>

#include "c4d_object.h"
#include "assimp_vertex_sets.h"
#include "geometry_bake.h"

namespace host {

struct ObjectDeleter {
    void operator()(BaseObject* object) const { BaseObject::Free(object); }
};
using ObjectPtr = std::unique_ptr<BaseObject, ObjectDeleter>;

struct ConvertedMesh {
    ObjectPtr object;                  // a PolygonObject
    std::vector<LONG> pointOfVertex;   // the welded point of each assimp vertex
    unsigned skippedPrimitives = 0;    // lines and points, which a polygon object cannot hold
};

// `mesh` is one that CheckScene (assimp_scene_check.h) passed; `bake` moves
// its points and turns its normals; the sets `leftOut` names are not taken
// (SetsToLeaveOut). Null object with the reason in `error` when memory runs
// out.
ConvertedMesh ConvertMesh(const aiMesh& mesh, const GeometryBake& bake, std::string* error,
                          const VertexSetsLeftOut& leftOut = VertexSetsLeftOut());

}  // namespace host
