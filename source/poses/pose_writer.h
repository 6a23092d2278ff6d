// The poses block of a .mesh.xml, after its submeshes: each pose of the
// file (file_poses.h) under its name, the vertices it moves with their
// offsets and their normals in the pose (nx, ny, nz: OGRE takes them for
// the vertices' normals at the pose's full weight).
#pragma once

#include "c4d.h"
#include "file_poses.h"
#include "text/xml_output_file.h"

// Writes the block; nothing for a file without poses. `names`: each pose's
// name as written (scene_pose_targets.h).
void WritePoses(XmlOutputFile& out, const FilePoses& poses, const String* names);
