// The poses a sheet shows and their labels: whole frames of an animation
// sampled frame by frame, each at most once; times where its keyframes are
// not evenly spaced.
#include <gtest/gtest.h>

#include <OgreAnimationState.h>

#include "poses.h"

namespace {

// Feeds hand-made animations to view::SheetPoses and compares the label of each pose after the
// first with the list a case expects. A frameStep above 0 gives labels with a frame number and a
// time; 0 marks uneven keyframes and gives times alone.
struct PosesCase {
    const char* what;
    double length, frameStep;  // seconds
    int frames;
    std::vector<std::string> labels;  // after the bind pose
};

TEST(SheetPoses, WholeFramesSpreadOverTheAnimationOrEvenTimes)
{
    // In the 29-frame case, 28 steps spread over 4 pictures fall at 0, 9.33, 18.67 and 28, which
    // round to frames 0, 9, 19 and 28; frame 19 is then at 19 / 30 = 0.63 s.
    const PosesCase cases[] = {
        {"61 frames at 30 fps", 2.0, 1 / 30.0, 7,
         {"frame 0 \u00b7 0.00 s", "frame 10 \u00b7 0.33 s", "frame 20 \u00b7 0.67 s", "frame 30 \u00b7 1.00 s",
          "frame 40 \u00b7 1.33 s", "frame 50 \u00b7 1.67 s", "frame 60 \u00b7 2.00 s"}},
        {"29 frames, not a multiple of the pictures", 28 / 30.0, 1 / 30.0, 4,
         {"frame 0 \u00b7 0.00 s", "frame 9 \u00b7 0.30 s", "frame 19 \u00b7 0.63 s", "frame 28 \u00b7 0.93 s"}},
        {"fewer frames than pictures", 1.0, 0.5, 7,
         {"frame 0 \u00b7 0.00 s", "frame 1 \u00b7 0.50 s", "frame 2 \u00b7 1.00 s"}},
        {"one frame", 0.0, 1 / 30.0, 3, {"frame 0 \u00b7 0.00 s"}},
        {"keyframes not evenly spaced", 1.0, 0, 3, {"0.00 s", "0.50 s", "1.00 s"}},
        {"no frames asked for", 2.0, 1 / 30.0, 0, {}},
    };
    for (const PosesCase& each : cases) {
        SCOPED_TRACE(each.what);
        Ogre::AnimationStateSet states;
        view::ChosenAnimation animation;
        // The set owns the state, so it must outlive the poses; a new set for each case lets the
        // name Walk be used again.
        animation.state = states.createAnimationState("Walk", 0, static_cast<Ogre::Real>(each.length));
        animation.name = "Walk";
        animation.length = each.length;
        animation.frameStep = each.frameStep;
        std::vector<view::SheetPose> poses = view::SheetPoses(animation, each.frames);
        // Guards front() below; the bind pose is there even when no frames are asked for.
        ASSERT_FALSE(poses.empty());
        EXPECT_EQ(view::PoseLabel(poses.front()), "bind pose");
        std::vector<std::string> labels;
        for (std::size_t i = 1; i < poses.size(); ++i)
            labels.push_back(view::PoseLabel(poses[i]));
        EXPECT_EQ(labels, each.labels);
    }
}

}  // namespace
