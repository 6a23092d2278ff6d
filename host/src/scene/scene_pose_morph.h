// A pose morph tag's targets in a scene file.
#pragma once

#include <cstddef>
#include <vector>

#include "c4d_posemorph.h"
#include "scene_reader.h"
#include "scene_tags.h"

namespace host::scene {

// Reads the "targets" field of the pose morph tag at `tagIndex` into `tag`;
// each target's offset counts go to `counts`, checked against its object
// once the whole object is read.
bool ReadPoseTargets(SceneReader& reader, json::value& value, CAPoseMorphTag* tag, std::size_t tagIndex,
                     std::vector<TagCount>* counts);

}  // namespace host::scene
