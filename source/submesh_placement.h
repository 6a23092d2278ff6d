// Placing a prepared submesh in the space of the exported object.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"

// Moves the working copy's points by `placement`, turns its normals by the
// inverse transpose of the placement's axes (normalised again, so they
// stay unit normals under scale), and, when the placement mirrors
// (negative determinant), reverses every triangle's winding so that its
// faces keep facing out. The last stage of preparation: texture
// coordinates already sit on their points.
void PlaceSubmesh(PolygonObject* object, PreparedMesh& mesh, const Matrix& placement);
