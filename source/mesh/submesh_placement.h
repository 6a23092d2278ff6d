// Placing a prepared submesh in the space of the exported object.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"

// Moves the working copy's points by `placement`, turns the streams whose
// attribute turns with it (the normals, per point or per corner) by the
// inverse transpose of the placement's axes (normalised again, so they stay
// unit normals under scale), moves those that move with it (the poses'
// offsets) by its axes alone, and, when the placement mirrors (negative
// determinant), reverses every triangle's winding, the values of every
// stream per corner with it, so that its faces keep facing out. After the normals are made and the texture
// coordinates sit on their points or corners; before the vertex table,
// which numbers the corners as the winding leaves them.
void PlaceSubmesh(PolygonObject* object, PreparedMesh& mesh, const Matrix& placement);
