// The sources of the poses' streams (vertex_attributes.h): one stream of
// point offsets per pose morph target of the working copy, and, with
// normals, one of the vertex's normal in each target that has normal
// offsets, per corner. Both are entries of attribute_sources.h.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "prepared_mesh.h"

// Each target's point offsets, one per point of the copy, as its tag holds
// them; with room for the points the vertex split may add, which carries
// them. False without memory (said in a message); true with no stream for a
// copy without targets.
bool PoseOffsetStreams(PolygonObject* copy, PreparedMesh& mesh, bool roomForSplit);

// For each target with normal offsets, each corner's normal in it: the
// corner's shading normal (the normal stream, which must be made before)
// plus the target's offset there, of unit length; (0, 0, 0) where the
// offset is none, which OGRE takes for a normal the pose leaves as it is.
// False without memory (said in a message).
bool PoseNormalStreams(PolygonObject* copy, PreparedMesh& mesh);
