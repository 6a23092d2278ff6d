// OGRE's software skinning of one vertex from assimp's influences.
#include "ogre_blend.h"

#include <algorithm>

namespace testing_support {

// Computes one reference vertex by linear blending: orders the influences strongest first, cuts
// the list, then sums the point moved by each one, scaled by its share of the kept weight.
aiVector3t<double> OgreBlended(std::vector<std::pair<float, host::DMatrix>>& influences,
                               const aiVector3t<double>& point, const aiVector3t<double>& unweighted)
{
    if (influences.empty())
        return unweighted;
    // Stable, so among equal weights at the cut the earlier ones stay.
    std::stable_sort(influences.begin(), influences.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    influences.resize(std::min<std::size_t>(influences.size(), kOgreWeightsPerVertex));
    // Weights 0.4, 0.2, 0.1, 0.1 total 0.8, so the first counts for 0.5.
    double total = 0;
    for (const auto& influence : influences)
        total += influence.first;
    aiVector3t<double> sum;
    for (const auto& influence : influences)
        sum += (influence.second * point) * (influence.first / total);
    return sum;
}

}  // namespace testing_support
