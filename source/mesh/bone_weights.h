// The bone weights of a working copy, for the mesh writer's bone
// assignments: a rigid part's every point weighs 1 for its bone, any other
// copy gets the weight maps that its bones' restriction tags name. The
// skeleton's keyframe reduction walks the same maps on the scene's objects.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "prepared_mesh.h"
#include "skeleton.h"
#include "submesh_sources.h"

// What the weights say of the run: a bone without a restriction tag leaves
// the skeleton unwritable, and the command switches skeleton export off.
enum class BoneVerdict { kept, skeletonOff };

// Receives the weight maps the file's bones give one submesh's points.
class WeightMapVisitor {
public:
    virtual ~WeightMapVisitor() = default;
    // False when it had no memory for the map.
    virtual bool Visit(const BoneWeightMap& map) = 0;
};

// What a walk through one submesh's weight maps found.
struct WeightMapWalk {
    BoneVerdict verdict = BoneVerdict::kept;
    // False when a bone's map names could not be read (said in a message).
    bool complete = true;
    // An allocation failed that no message has named yet.
    bool lackedMemory = false;
};

// Hands `visitor` each weight map that the restriction tags of the file's
// bones `bones` give the points of `object`: the polygon object of
// `source`, which is no rigid part of a bone, or its working copy. A bone
// without a restriction tag gives the skeletonOff verdict, named in a
// message when `sayUntagged`.
WeightMapWalk VisitBoneWeightMaps(const Skeleton& bones, const SubmeshSource& source, PolygonObject* object,
                                  WeightMapVisitor& visitor, bool sayUntagged);

// The weights the bones of the file's tree `bones` give the copy of
// `source`, into `mesh`; nothing without skeleton export.
BoneVerdict GatherBoneAssignments(const ExportParameters& options, PreparedMesh& mesh, const Skeleton& bones,
                                  const SubmeshSource& source);
