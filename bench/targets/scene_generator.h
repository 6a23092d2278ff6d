// Generated documents and scene files for the benchmarks.
#pragma once

#include <string>

#include "scene_loader.h"

namespace bench {

// A grid of quads with about `triangles` triangles after triangulation,
// with a UVW tag, a texture tag and `bones` bones, each with a restriction
// tag naming a vertex map of its own.
host::DocumentPtr MakeQuadMeshDocument(long triangles, int bones);

// A chain of `bones` bones below one polygon object, every bone moving on
// every frame of a document `frames` frames long.
host::DocumentPtr MakeBoneChainDocument(int bones, int frames);

// `bones` bones side by side right below one polygon object, every bone
// moving on every frame of a document `frames` frames long.
host::DocumentPtr MakeSiblingBonesDocument(int bones, int frames);

// A creature of `bones` bones in chains of ten below one polygon object,
// each bone a quarter shorter than the one above it and moving a quad of
// its own, every bone turning smoothly (two angles, each a sine of 3 to 7
// seconds swinging 0.3 and 0.2 radians) with a key at every frame of a
// document `frames` frames long, as a baked capture gives it.
host::DocumentPtr MakeSmoothRigDocument(int bones, int frames);

// `objects` small top-level polygon objects (one quad each).
host::DocumentPtr MakeManyObjectsDocument(int objects);

// The native scene text of a quad grid with about `triangles` triangles.
std::string MakeQuadMeshSceneText(long triangles);

}  // namespace bench
