// One assimp mesh as a host polygon object: welded points, triangles and
// quads (larger polygons fanned into triangles), the first UV set and the
// normals per polygon corner.
#pragma once

#include <assimp/mesh.h>

#include <memory>
#include <string>
#include <vector>

#include "c4d_object.h"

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

// `mesh` is one that CheckScene (assimp_scene_check.h) passed. Null object
// with the reason in `error` when memory runs out.
ConvertedMesh ConvertMesh(const aiMesh& mesh, std::string* error);

}  // namespace host
