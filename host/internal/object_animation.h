// The tracks of one animated object and their evaluation at a time.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "c4d_math.h"
#include "c4d_track.h"

namespace host {

// One key of a track: the frame and up to four components.
using TrackKey = CKey;

enum class RotationKind { euler, quaternion };

}  // namespace host

// An object's static placement components and its tracks.
struct ObjectAnimation {
    using TrackKey = host::TrackKey;
    using RotationKind = host::RotationKind;

    std::array<double, 3> position{};
    std::array<double, 3> rotation{};          // heading, pitch, bank
    std::array<double, 4> quaternion{0, 0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
    RotationKind rotationKind = RotationKind::euler;

    std::vector<TrackKey> positionTrack;
    std::vector<TrackKey> rotationTrack;       // euler or quaternion keys, by rotationKind
    std::vector<TrackKey> scaleTrack;

    bool HasTracks() const { return !positionTrack.empty() || !rotationTrack.empty() || !scaleTrack.empty(); }
};

namespace host {

// The local matrix from position, rotation (h, p, b) and scale.
Matrix MatrixFromComponents(const std::array<double, 3>& position, const std::array<double, 3>& hpb,
                            const std::array<double, 3>& scale);
// The local matrix from position, a unit quaternion (x, y, z, w) and scale.
Matrix MatrixFromQuaternion(const std::array<double, 3>& position, const std::array<double, 4>& quaternion,
                            const std::array<double, 3>& scale);
// The curves of an animation's position, rotation and scale keys, searched
// when it is evaluated; a curve without keys leaves its component static.
struct AnimationCurves {
    const CCurve* position;
    const CCurve* rotation;
    const CCurve* scale;
};

// The animated local matrix at `frame`, the keys found through `curves`.
Matrix EvaluateAnimation(const ObjectAnimation& animation, const AnimationCurves& curves, double frame);
// The same with curves made for this one evaluation.
Matrix EvaluateAnimation(const ObjectAnimation& animation, double frame);
// The value of a curve of one component at `frame`; `still` without keys.
double EvaluateCurve(const CCurve& curve, double frame, double still);

}  // namespace host
