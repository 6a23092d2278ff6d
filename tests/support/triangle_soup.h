// Large meshes built in code, for the tests of sizes no inline scene
// should spell out: disjoint triangles, each on three points of its own.
#pragma once

#include "c4d.h"
#include "scene_loader.h"

namespace testing_support {

// The order of a soup triangle's corners on its points 3k, 3k + 1, 3k + 2.
enum class SoupWinding { ascending, reversed };  // (3k, 3k+1, 3k+2) or (3k, 3k+2, 3k+1)

// A document with one polygon object "Soup" of `points` points (a multiple
// of 3): point i at (i % rowLength, i / rowLength, 0), and one triangle on
// each three points after another.
host::DocumentPtr TriangleSoup(LONG points, LONG rowLength, SoupWinding winding);

}  // namespace testing_support
