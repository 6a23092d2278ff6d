// The times at which an animation's node channels key (their position,
// rotation and scaling keys), as frames of the document between its whole
// frames, so that the importer samples its objects there too and their
// tracks keep the file's own key times.
#pragma once

#include <assimp/anim.h>

#include <vector>

namespace host {

// A key time of an animation: the document's frame, and the time into the
// animation it is posed at.
struct KeyTime {
    double frame;
    double seconds;
};

// A key this close to a whole frame, or to the key before it, in frames, is
// that frame's or that key's: only the rounding of the file's clock parts
// them. Keys farther off are kept, however near (a 120 fps capture's
// .0083333 s a frame drifts 0.003 frames from the document's over 23 s):
// a fast motion moves visibly in a hundredth of a frame.
constexpr double kWholeFrameTolerance = 1e-4;

// The distinct key times of `animation`'s channels from its start to its
// end that lie between whole frames, in order, for the animation placed
// from `firstFrame` on at `fps`.
std::vector<KeyTime> KeyTimesBetweenFrames(const aiAnimation& animation, double firstFrame, int fps);

}  // namespace host
