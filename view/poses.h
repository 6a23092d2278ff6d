// The poses a sheet shows: the bind pose, then frames spread evenly over
// one animation of the mesh (its skeleton's or its own vertex animation).
#pragma once

#include <string>
#include <vector>

namespace Ogre {
class AnimationState;
class Entity;
}  // namespace Ogre

namespace view {

struct ChosenAnimation {
    Ogre::AnimationState* state = nullptr;  // null: the mesh has no animation
    std::string name;
    double length = 0;                      // seconds
    // Seconds per frame: 1 / the frame rate given, or without one the
    // spacing of the keyframes when they are evenly spaced (as an export
    // sampled frame by frame writes them), else 0.
    double frameStep = 0;
    std::vector<std::string> all;           // every animation's name
};

// The animation named `wanted`, or the first one when `wanted` is empty,
// its frames `fps` per second (0: as its keyframes are spaced). False with
// `error` set when there is no animation of that name.
bool ChooseAnimation(Ogre::Entity& entity, const std::string& wanted, int fps, ChosenAnimation* chosen,
                     std::string* error);

struct SheetPose {
    bool bind = false;
    double seconds = 0;
    long frame = -1;  // the animation's whole frame at that time; -1: its keyframes are not evenly spaced
};

// The bind pose, then `frames` poses from the animation's start to its
// end: whole frames where its keyframes are evenly spaced (as an export
// sampled frame by frame writes them, each frame at most once), else times
// spread evenly (one when it has no length). None when there is no
// animation.
std::vector<SheetPose> SheetPoses(const ChosenAnimation& animation, int frames);

// Puts the entity in the pose: the animation at the pose's time, or no
// animation at all for the bind pose.
void Pose(const ChosenAnimation& animation, const SheetPose& pose);

// "bind pose", "frame 12 · 0.50 s" or "0.50 s" (keyframes not evenly
// spaced).
std::string PoseLabel(const SheetPose& pose);

}  // namespace view
