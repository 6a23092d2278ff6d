// OGRE's software skinning of one vertex from assimp's influences: the
// reference the assimp model tests compare OGRE's playback against.
#pragma once

#include <utility>
#include <vector>

#include "assimp_node_pose.h"

namespace testing_support {

// The influences OGRE keeps of a vertex when it loads a mesh.
constexpr unsigned kOgreWeightsPerVertex = 4;

// Where OGRE puts `point`: moved by its kOgreWeightsPerVertex strongest
// influences (weight, move), their weights renormalised to sum 1; at
// `unweighted` when it has none. Sorts and shortens `influences`.
aiVector3t<double> OgreBlended(std::vector<std::pair<float, host::DMatrix>>& influences,
                               const aiVector3t<double>& point, const aiVector3t<double>& unweighted);

}  // namespace testing_support
