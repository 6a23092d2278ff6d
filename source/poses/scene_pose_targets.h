// Which target of the scene each of a mesh file's poses is (the file's
// poses come from working copies, whose targets are listed as their scene
// objects' are), whose weight the pose animation samples, and the names
// the file writes the poses under.
#pragma once

#include "c4d.h"
#include "file_poses.h"
#include "mesh/pose_targets.h"
#include "mesh/submesh_sources.h"

// Each pose's target in the scene, in pose order, into `targets`. False
// without memory.
bool ScenePoseTargets(const FilePoses& poses, const SubmeshSources& sources, PoseTargetRefs* targets);

// Each pose's name as written (`targets.Count()` entries): its target's
// name, "Pose<n>" for an unnamed one, unique in the file by "_2", "_3", ...
// (text/unique_names.h), so that game code finds a pose by its name
// however many submeshes bring one of that name. Null without memory; the
// caller releases it with delete[].
String* PoseNames(const PoseTargetRefs& targets);
