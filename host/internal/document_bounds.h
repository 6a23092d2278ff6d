// The bounds a document must keep to be taken: the work its animation asks
// of an export (frames x animated objects and pose weights) and its frame
// rate, checked when it is loaded, before any of that work is done.
#pragma once

#include <cstdint>
#include <string>

#include "c4d_document.h"

namespace host {

// Samples of an animation (frames x animated objects) taken at most unless
// the options say otherwise: a hundred bones for twenty minutes at 30 fps.
// Each costs the importer and the scene text some hundred bytes, and the
// skeleton writer as much again.
constexpr std::uint64_t kDefaultMaxSamples = 4000000;
// Frames per second at most: beyond, frames are finer than any animation
// is keyed, and the samples grow with nothing gained.
constexpr LONG kMaxFps = 1000;

struct DocumentBounds {
    std::uint64_t maxSamples = kDefaultMaxSamples;
    LONG maxFps = kMaxFps;
};

// Empty when `document` keeps `bounds`; otherwise the reason, with the
// figures: "the frame rate of 5000 fps is beyond the limit of 1000", or
// "the document lasts 66666.7 s: 2000001 frames at 30 fps x 1000 animated
// objects = 2001000000 samples, beyond the limit of 4000000 samples". The
// frames are the document's whole timeline, 0 to its last frame, and the
// key times between its frames (an export at the source's keys samples
// them too); an animated object is one with tracks, and each animated pose
// morph weight counts as one more.
std::string DocumentBoundsFault(const BaseDocument& document, const DocumentBounds& bounds);
// The frame rate's part of it alone, for a frame rate chosen before a
// document exists (an import's).
std::string FrameRateFault(LONG fps, const DocumentBounds& bounds);

}  // namespace host
