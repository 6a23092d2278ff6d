// The bounds of a loaded document: its frame rate, and its frames times
// what moves in it.
#include "document_bounds.h"

#include <cstdio>

#include "c4d_posemorph.h"

namespace host {
namespace {

// What moves: objects with tracks, and pose morph weights with keys.
struct Animated {
    // Counts an object once however many tracks it has, while weights goes up by one for each
    // track of a pose morph tag.
    std::uint64_t objects = 0;
    std::uint64_t weights = 0;
};

void CountTags(const BaseObject& object, Animated* animated)
{
    for (const BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext())
        if (tag->GetType() == Tposemorph)
            for (const CTrack* track = tag->GetFirstCTrack(); track != nullptr; track = track->GetNext())
                ++animated->weights;
}

// Every object of the document, depth first, without recursion.
Animated CountAnimated(const BaseDocument& document)
{
    Animated animated;
    // The loop has no step of its own: the body goes to the first child, else to the next sibling,
    // else climbs.
    for (const BaseObject* object = document.GetFirstObject(); object != nullptr;) {
        if (object->GetFirstCTrack() != nullptr)
            ++animated.objects;
        CountTags(*object, &animated);
        if (object->GetDown() != nullptr) {
            object = object->GetDown();
            continue;
        }
        // Climbs past every last sibling; from the last top-level object this reaches null, which
        // ends the walk.
        while (object != nullptr && object->GetNext() == nullptr)
            object = object->GetUp();
        if (object != nullptr)
            object = object->GetNext();
    }
    return animated;
}

}  // namespace

// An empty string means within bounds; a rate equal to the limit still passes.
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
    // The rate is checked first, so a document refused for it is never walked.
    std::string fault = FrameRateFault(fps, bounds);
    if (!fault.empty())
        return fault;
    const Animated animated = CountAnimated(document);
    // Frame 0 counts too: 2 s at 25 fps ends at frame 50, which makes 51 frames. Converting before
    // adding 1 keeps the largest LONG from overflowing.
    const double frames = static_cast<double>(document.GetMaxTime().GetFrame(fps)) + 1;
    // With 51 frames, 3 objects and 2 weights this is 255 samples; where nothing moves it is 0,
    // however long the document.
    const double samples = frames * static_cast<double>(animated.objects + animated.weights);
    if (samples <= static_cast<double>(bounds.maxSamples))
        return "";
    char text[256];
    std::snprintf(text, sizeof text, "the document lasts %g s: %.0f frames at %d fps x %llu animated objects",
                  document.GetMaxTime().Get(), frames, static_cast<int>(fps),
                  static_cast<unsigned long long>(animated.objects));
    // Copied out here because the buffer is used again for the ending.
    fault = text;
    if (animated.weights > 0)
        fault += " and " + std::to_string(animated.weights) + " animated pose weights";
    std::snprintf(text, sizeof text, " = %.0f samples, beyond the limit of %llu samples", samples,
                  static_cast<unsigned long long>(bounds.maxSamples));
    return fault + text;
}

}  // namespace host
