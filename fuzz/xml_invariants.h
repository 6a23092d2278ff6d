// Checks of what the writers produce, for the fuzz targets: well-formed XML,
// face indices below each submesh's vertex count, bone assignments naming
// existing vertices.
#pragma once

#include <string>

namespace fuzzing {

// Empty when the mesh file holds; else what is wrong.
std::string CheckMeshFile(const std::string& path);
// Empty when the skeleton file is well-formed XML with increasing keyframe times.
std::string CheckSkeletonFile(const std::string& path);

}  // namespace fuzzing
