// The bulk elements of a mesh that are single elements, each read into its
// store as OGRE's reader reads it: a face, a bone assignment, a pose
// offset, a morph keyframe's position or normal, a reduced level's face.
#pragma once

#include "events.h"
#include "mesh_document.h"
#include "submesh_form.h"

namespace convert {

// Face number data.count of a submesh of `form` (strips and fans take three
// indices for their first face, one for each after).
void ReadFace(const ElementView& face, const SubmeshForm& form, FaceData& data);
void ReadAssignment(const ElementView& assignment, AssignmentData& data);
void ReadPoseOffset(const ElementView& offset, PoseData& data);
// A <position> or <normal> child of a morph keyframe.
void ReadMorphVector(const ElementView& vector, MorphData& data);
void ReadLodFace(const ElementView& face, LodFaceData& data);

}  // namespace convert
