// Gathering the key times of an animation's node channels.
#include "assimp_key_times.h"

#include <algorithm>
#include <cmath>

#include "assimp_node_pose.h"

namespace host {
namespace {

// Pools the tick times of every channel's position, rotation and scaling keys, then converts them
// to seconds and document frames. The sort has to come first, since both duplicate checks compare
// a time only with the one before it. Times outside the animation or on a whole frame are dropped.
template <typename Key>
void AddTicks(const Key* keys, unsigned count, std::vector<double>* ticks)
{
    for (unsigned k = 0; k < count; ++k)
        ticks->push_back(keys[k].mTime);
}

}  // namespace

std::vector<KeyTime> KeyTimesBetweenFrames(const aiAnimation& animation, double firstFrame, int fps)
{
    std::vector<double> ticks;
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        AddTicks(channel.mPositionKeys, channel.mNumPositionKeys, &ticks);
        AddTicks(channel.mRotationKeys, channel.mNumRotationKeys, &ticks);
        AddTicks(channel.mScalingKeys, channel.mNumScalingKeys, &ticks);
    }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    const double perSecond = TicksPerSecond(animation);
    const double end = DurationSeconds(animation);
    std::vector<KeyTime> times;
    for (double tick : ticks) {
        const double seconds = tick / perSecond;
        // Negating the range test also skips a NaN, which fails both comparisons.
        if (!(seconds >= 0 && seconds <= end))
            continue;
        const double frame = firstFrame + seconds * fps;
        const bool nearWhole = std::fabs(frame - std::round(frame)) <= kWholeFrameTolerance;
        // Measured from the last key kept, not the last one seen: of frames 0.50000, 0.50008 and
        // 0.50016 the second is dropped and the third stays.
        const bool nearLast = !times.empty() && frame - times.back().frame <= kWholeFrameTolerance;
        if (!nearWhole && !nearLast)
            times.push_back(KeyTime{frame, seconds});
    }
    return times;
}

}  // namespace host
