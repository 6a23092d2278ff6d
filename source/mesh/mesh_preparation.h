// Mesh preparation: the working copy of one submesh's polygon object made
// ready for the mesh writer, stage by stage in a fixed order (the stages
// themselves: point_stages.h, corner_stages.h, bone_weights.h,
// submesh_placement.h).
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "prepared_mesh.h"
#include "skeleton.h"
#include "submesh_sources.h"

// Copies the source's object (the scene is never changed) and runs the
// stages on the copy, as `options` ask; the record it returns owns the
// copy and all the stages made, and says whether a bone without a
// restriction tag switches skeleton export off. `bones` is the file's bone
// tree, null when the file gets no bone assignments.
PreparedMesh PrepareSubmesh(const ExportParameters& options, const SubmeshSource& source, const Skeleton* bones,
                            BaseDocument* doc);

// The host's triangulation of the working copy; nonzero when it
// triangulated the object.
LONG TriangulateCopy(BaseDocument* doc, BaseObject* object);

// The material name the object's texture tag gives; empty without a
// texture tag (said in a message) or material.
String MaterialNameOf(BaseObject* object);
