// The stages of mesh preparation that work per triangle corner of the
// working copy `object`, which `mesh` describes, for hard edges and shared
// vertices. Corner c of triangle i is 3i + c (a, b, c).
#pragma once

#include "c4d.h"
#include "prepared_mesh.h"

// One normal per corner, the normal stream: by the object's normal or
// phong tag with `hardEdges`, else smoothed everywhere, bit for bit as
// PointNormals. False without memory (said in a message).
bool CornerShadingNormals(PolygonObject* object, PreparedMesh& mesh, bool hardEdges);
// One texture coordinate per corner from UVW tag `set` (0 the first), an
// array the caller owns and releases with delete[]; null without that tag
// or memory (said in a message).
Vector* CornerTexcoords(PolygonObject* object, LONG set);
// After GiveEachCornerAPoint, each point takes its corner's values: every
// stream per corner becomes one per point. False without memory (said).
bool PointsFromSplitCorners(PolygonObject* object, PreparedMesh& mesh);
// The last stage, after the placement and the weights: the vertices
// shared by the corners that agree in everything (`share`), or else the
// points split where their corners' values differ. False without memory
// (said in a message).
bool MakeVertexTable(PolygonObject* object, PreparedMesh& mesh, bool share);
