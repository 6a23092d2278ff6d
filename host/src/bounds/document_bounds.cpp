// The bounds of a loaded document: its frame rate, and its frames times
// what moves in it.
#include "document_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "c4d_posemorph.h"

namespace host {
namespace {

// What moves: objects with tracks, and pose morph weights with keys; and
// the frames between whole frames that their keys lie at, which an export
// at the source's keys samples besides the frames.
struct Animated {
    std::uint64_t objects = 0;
    std::uint64_t weights = 0;
    std::vector<float> keyFrames;
};

// The frames of the keys of `node`'s tracks between whole frames, as the
// host poses them (in its reals).
void AddKeyFrames(const BaseList2D& node, Animated* animated)
{
    for (const CTrack* track = node.GetFirstCTrack(); track != nullptr; track = track->GetNext())
        for (LONG k = 0; k < track->GetCurve()->GetKeyCount(); ++k) {
            const auto frame = static_cast<float>(track->GetCurve()->GetKey(k)->GetFrame());
            if (std::floor(frame) != frame)
                animated->keyFrames.push_back(frame);
        }
}

void CountTags(const BaseObject& object, Animated* animated)
{
    for (const BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext())
        if (tag->GetType() == Tposemorph) {
            for (const CTrack* track = tag->GetFirstCTrack(); track != nullptr; track = track->GetNext())
                ++animated->weights;
            AddKeyFrames(*tag, animated);
        }
}

// The distinct key frames between whole frames from 0 to `lastFrame`.
double KeyTimesWithin(Animated* animated, LONG lastFrame)
{
    std::vector<float>& frames = animated->keyFrames;
    std::sort(frames.begin(), frames.end());
    const auto end = std::unique(frames.begin(), frames.end());
    const auto first = std::lower_bound(frames.begin(), end, 0.0f);
    const auto last = std::upper_bound(first, end, static_cast<float>(lastFrame));
    return static_cast<double>(last - first);
}

// Every object of the document, depth first, without recursion.
Animated CountAnimated(const BaseDocument& document)
{
    Animated animated;
    for (const BaseObject* object = document.GetFirstObject(); object != nullptr;) {
        if (object->GetFirstCTrack() != nullptr)
            ++animated.objects;
        AddKeyFrames(*object, &animated);
        CountTags(*object, &animated);
        if (object->GetDown() != nullptr) {
            object = object->GetDown();
            continue;
        }
        while (object != nullptr && object->GetNext() == nullptr)
            object = object->GetUp();
        if (object != nullptr)
            object = object->GetNext();
    }
    return animated;
}

}  // namespace

std::string FrameRateFault(LONG fps, const DocumentBounds& bounds)
{
    if (fps <= bounds.maxFps)
        return "";
    return "the frame rate of " + std::to_string(fps) + " fps is beyond the limit of " +
           std::to_string(bounds.maxFps);
}

std::string DocumentBoundsFault(const BaseDocument& document, const DocumentBounds& bounds)
{
    const LONG fps = document.GetFps();
    std::string fault = FrameRateFault(fps, bounds);
    if (!fault.empty())
        return fault;
    Animated animated = CountAnimated(document);
    const LONG lastFrame = document.GetMaxTime().GetFrame(fps);
    const double keyTimes = KeyTimesWithin(&animated, lastFrame);
    const double frames = static_cast<double>(lastFrame) + 1;
    const double samples = (frames + keyTimes) * static_cast<double>(animated.objects + animated.weights);
    if (samples <= static_cast<double>(bounds.maxSamples))
        return "";
    char text[256];
    std::snprintf(text, sizeof text, "the document lasts %g s: %.0f frames", document.GetMaxTime().Get(), frames);
    fault = text;
    if (keyTimes > 0) {
        std::snprintf(text, sizeof text, " and %.0f key times between them", keyTimes);
        fault += text;
    }
    std::snprintf(text, sizeof text, " at %d fps x %llu animated objects", static_cast<int>(fps),
                  static_cast<unsigned long long>(animated.objects));
    fault += text;
    if (animated.weights > 0)
        fault += " and " + std::to_string(animated.weights) + " animated pose weights";
    std::snprintf(text, sizeof text, " = %.0f samples, beyond the limit of %llu samples", samples,
                  static_cast<unsigned long long>(bounds.maxSamples));
    return fault + text;
}

}  // namespace host
