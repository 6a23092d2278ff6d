// Choosing the animation and spreading the sheet's frames over it.
#include "poses.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <Ogre.h>

namespace view {

namespace {

// Keyframe gaps that differ by less than this share of the gap are even.
constexpr double kEvenSpacingTolerance = 1e-3;
// More frames than this are not a frame-by-frame animation (and would not
// fit a frame's number).
constexpr double kMostFrames = 1e9;
// A length this close to a whole number of frames (in frames) is that number.
constexpr double kFrameTolerance = 0.01;

// Looks among the skeleton's animations first, then the mesh's own vertex animations, so a
// skeletal one wins when both hold the name.
const Ogre::Animation* FindAnimation(Ogre::Entity& entity, const std::string& name)
{
    if (entity.hasSkeleton() && entity.getSkeleton()->hasAnimation(name))
        return entity.getSkeleton()->getAnimation(name);
    if (entity.getMesh()->hasAnimation(name))
        return entity.getMesh()->getAnimation(name);
    return nullptr;
}

// The even gap between the keyframes of the track with the most of them.
double EvenKeyframeSpacing(const Ogre::AnimationTrack* track)
{
    if (!track || track->getNumKeyFrames() < 2)
        return 0;
    unsigned short count = track->getNumKeyFrames();
    double first = track->getKeyFrame(0)->getTime(), last = track->getKeyFrame(count - 1)->getTime();
    double step = (last - first) / (count - 1);
    if (step <= 0)
        return 0;
    for (unsigned short i = 1; i < count; ++i) {
        double gap = track->getKeyFrame(i)->getTime() - track->getKeyFrame(i - 1)->getTime();
        if (std::fabs(gap - step) > step * kEvenSpacingTolerance)
            return 0;
    }
    return step;
}

double FrameStep(const Ogre::Animation& animation)
{
    const Ogre::AnimationTrack* longest = nullptr;
    auto consider = [&longest](const Ogre::AnimationTrack* track) {
        // On equal counts the track seen first stays, and node tracks come before vertex tracks.
        if (!longest || track->getNumKeyFrames() > longest->getNumKeyFrames())
            longest = track;
    };
    for (const auto& track : animation._getNodeTrackList())
        consider(track.second);
    for (const auto& track : animation._getVertexTrackList())
        consider(track.second);
    return EvenKeyframeSpacing(longest);
}

// The bind pose, then `frames` whole frames from the first to the last,
// spread as evenly as whole frames allow (each frame once: an animation of
// fewer frames shows all of them).
std::vector<SheetPose> WholeFrames(const ChosenAnimation& animation, int frames, std::vector<SheetPose> poses)
{
    long last = static_cast<long>(std::floor(animation.length / animation.frameStep + kFrameTolerance));
    int count = static_cast<int>(std::min<long>(frames, last + 1));
    for (int i = 0; i < count; ++i) {
        SheetPose pose;
        pose.frame = count == 1 ? 0 : std::lround(static_cast<double>(last) * i / (count - 1));
        pose.seconds = pose.frame * animation.frameStep;
        poses.push_back(pose);
    }
    return poses;
}

}  // namespace

bool ChooseAnimation(Ogre::Entity& entity, const std::string& wanted, int fps, ChosenAnimation* chosen,
                     std::string* error)
{
    Ogre::AnimationStateSet* states = entity.getAllAnimationStates();
    if (states)
        for (const auto& state : states->getAnimationStates())
            chosen->all.push_back(state.first);
    std::string name = wanted.empty() && !chosen->all.empty() ? chosen->all.front() : wanted;
    if (name.empty())
        return true;
    if (!states || !states->hasAnimationState(name)) {
        *error = "no animation " + name;
        std::string names;
        for (const std::string& each : chosen->all)
            names += (names.empty() ? "" : ", ") + each;
        *error += chosen->all.empty() ? " (the mesh has none)" : " (the mesh has " + names + ")";
        return false;
    }
    chosen->state = states->getAnimationState(name);
    chosen->name = name;
    chosen->length = chosen->state->getLength();
    // Keyframes only where the source keys its tracks, or fewer where they
    // were reduced, are not the animation's frames: the rate given is.
    const Ogre::Animation* animation = FindAnimation(entity, name);
    if (fps > 0)
        chosen->frameStep = 1.0 / fps;
    else
        chosen->frameStep = animation ? FrameStep(*animation) : 0;
    return true;
}

std::vector<SheetPose> SheetPoses(const ChosenAnimation& animation, int frames)
{
    SheetPose bind;
    bind.bind = true;
    std::vector<SheetPose> poses{bind};
    if (!animation.state || frames == 0)
        return poses;
    if (animation.frameStep > 0 && animation.length / animation.frameStep < kMostFrames)
        return WholeFrames(animation, frames, poses);
    int count = animation.length > 0 ? frames : 1;
    for (int i = 0; i < count; ++i) {
        SheetPose pose;
        pose.seconds = count == 1 ? 0 : animation.length * i / (count - 1);
        poses.push_back(pose);
    }
    return poses;
}

// Only sets the state; the vertices move when the next frame is rendered or PosedBounds runs.
void Pose(const ChosenAnimation& animation, const SheetPose& pose)
{
    if (!animation.state)
        return;
    animation.state->setEnabled(!pose.bind);
    animation.state->setLoop(false);  // the end time shows the last frame, not the first again
    animation.state->setWeight(1);
    // Set after looping is off: a looping state wraps its time, which would turn the end into the
    // start.
    animation.state->setTimePosition(static_cast<Ogre::Real>(pose.seconds));
}

std::string PoseLabel(const SheetPose& pose)
{
    if (pose.bind)
        return "bind pose";
    char text[64];
    if (pose.frame >= 0)
        std::snprintf(text, sizeof text, "frame %ld \u00b7 %.2f s", pose.frame, pose.seconds);
    else
        std::snprintf(text, sizeof text, "%.2f s", pose.seconds);
    return text;
}

}  // namespace view
