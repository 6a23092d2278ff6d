// Turning morph channels' keys into the keys of each target's weight.
#include "assimp_morph_weights.h"

#include <algorithm>
#include <cmath>

#include "assimp_node_pose.h"
#include "import/assimp_key_times.h"

namespace host {
namespace {

struct WeightAt {
    double seconds;
    double weight;
};

// The channel's keys that weigh `target`, in order, within the animation.
std::vector<WeightAt> TargetKeys(const aiAnimation& animation, const aiMeshMorphAnim& channel, unsigned target)
{
    const double perSecond = TicksPerSecond(animation);
    std::vector<WeightAt> keys;
    for (unsigned k = 0; k < channel.mNumKeys; ++k) {
        const aiMeshMorphKey& key = channel.mKeys[k];
        for (unsigned i = 0; i < key.mNumValuesAndWeights; ++i)
            if (key.mValues[i] == target)
                keys.push_back(WeightAt{key.mTime / perSecond, key.mWeights[i]});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const WeightAt& a, const WeightAt& b) { return a.seconds < b.seconds; });
    return keys;
}

// The weight the keys give at `seconds`: linear between two, the nearest
// one's outside them.
double Evaluate(const std::vector<WeightAt>& keys, double seconds)
{
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), seconds, [](double s, const WeightAt& key) { return s < key.seconds; });
    if (after == keys.begin())
        return keys.front().weight;
    if (after == keys.end())
        return keys.back().weight;
    const WeightAt& before = *(after - 1);
    const double span = after->seconds - before.seconds;
    return span > 0 ? before.weight + (after->weight - before.weight) * (seconds - before.seconds) / span
                    : after->weight;
}

// A frame this close to a whole frame is that frame: only the rounding of
// the file's clock parts them.
double Snapped(double frame)
{
    const double whole = std::round(frame);
    return std::fabs(frame - whole) <= kWholeFrameTolerance ? whole : frame;
}

// Appends a key unless it would not lie after the last one.
void Append(std::vector<CKey>* keys, double frame, double weight)
{
    if (!keys->empty() && frame <= keys->back().frame + kWholeFrameTolerance)
        return;
    CKey key;
    key.frame = frame;
    key.value[0] = weight;
    keys->push_back(key);
}

}  // namespace

const aiMeshMorphAnim* MorphChannel(const aiAnimation& animation, const aiNode& node, const aiMesh& mesh)
{
    const aiMeshMorphAnim* byMesh = nullptr;
    for (unsigned c = 0; c < animation.mNumMorphMeshChannels; ++c) {
        const aiMeshMorphAnim* channel = animation.mMorphMeshChannels[c];
        if (channel->mName == node.mName)
            return channel;
        if (byMesh == nullptr && mesh.mName.length > 0 && channel->mName == mesh.mName)
            byMesh = channel;
    }
    return byMesh;
}

std::vector<CKey> WeightKeys(const std::vector<TimelineClip>& clips, const std::vector<const aiMeshMorphAnim*>& channels,
                             unsigned target, double staticWeight, int fps)
{
    std::vector<std::vector<WeightAt>> perClip(clips.size());
    bool animated = false;
    for (std::size_t c = 0; c < clips.size(); ++c)
        if (channels[c] != nullptr) {
            perClip[c] = TargetKeys(*clips[c].animation, *channels[c], target);
            animated = animated || !perClip[c].empty();
        }
    std::vector<CKey> keys;
    if (!animated)
        return keys;
    for (std::size_t c = 0; c < clips.size(); ++c) {
        const TimelineClip& clip = clips[c];
        const std::vector<WeightAt>& clipKeys = perClip[c];
        if (clipKeys.empty()) {
            Append(&keys, clip.firstFrame, staticWeight);
            Append(&keys, clip.lastFrame, staticWeight);
            continue;
        }
        const double end = DurationSeconds(*clip.animation);
        Append(&keys, clip.firstFrame, Evaluate(clipKeys, 0));
        for (const WeightAt& key : clipKeys)
            if (key.seconds > 0 && key.seconds < end)
                Append(&keys, Snapped(clip.firstFrame + key.seconds * fps), key.weight);
        // The end, and the weight there held to the clip's last frame (the
        // first whole frame at or after it).
        Append(&keys, Snapped(clip.firstFrame + end * fps), Evaluate(clipKeys, end));
        Append(&keys, clip.lastFrame, Evaluate(clipKeys, end));
    }
    return keys;
}

}  // namespace host
