// The stages of mesh preparation that work per point of the working copy
// `object`, which `mesh` describes: what Umbrix's CalculateNormals,
// PrepareObjectForUVExport and GetUVData do.
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"

// One unit normal per point into mesh.normals, the area-weighted sum of
// the normals of the triangles at the point, with room for every point the
// split may add. False when the array could not be allocated (said in a
// message).
bool PointNormals(PolygonObject* object, PreparedMesh& mesh);

// The room a stream per point needs to hold every point the vertex split
// may add (GiveEachCornerAPoint): at least 1; -1 when it does not fit the
// host's counts.
LONG PointRoomAfterSplit(const PolygonObject* object);

// Gives every triangle corner a point of its own: a corner whose point an
// earlier corner already has gets a copy of the point (its position, its
// normal and every vertex map value), noted in mesh.splitSources. False
// when the points could not be split (said in a message).
bool GiveEachCornerAPoint(PolygonObject* object, PreparedMesh& mesh);

// One texture coordinate per point, from the record of each triangle in
// UVW tag `set` (0 the first); an array the caller owns and releases with
// delete[]; null without that tag or memory (said in a message).
Vector* PointTexcoords(PolygonObject* object, LONG set);
