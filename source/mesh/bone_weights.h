// The bone weights of a working copy, for the mesh writer's bone
// assignments: a rigid part's every point weighs 1 for its bone, any other
// copy gets the weight maps that its bones' restriction tags name.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "prepared_mesh.h"
#include "skeleton.h"
#include "submesh_sources.h"

// What the weights say of the run: a bone without a restriction tag leaves
// the skeleton unwritable, and the command switches skeleton export off.
enum class BoneVerdict { kept, skeletonOff };

// The weights the bones of the file's tree `bones` give the copy of
// `source`, into `mesh`; nothing without skeleton export.
BoneVerdict GatherBoneAssignments(const ExportParameters& options, PreparedMesh& mesh, const Skeleton& bones,
                                  const SubmeshSource& source);
