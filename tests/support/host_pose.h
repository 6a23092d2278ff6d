// The host's own evaluation of what an export writes, the reference that
// OGRE's playback of the files must match: every triangle of the exported
// object and of each polygon object below it, posed by the host at a
// frame, in the exported object's space; and the comparison of two such
// sets of triangles.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"
#include "ogre_support.h"

namespace testing_support {

// The document posed at `frame` (AnimateObject on `exported`): each
// polygon object's points first moved by its pose morph targets at their
// weights then; a polygon object below a bone moves with the whole chain
// of objects above it; one
// whose vertex maps carry the weights of bones below `exported` (named by
// their restriction tags; a bone whose chain hangs below another such
// polygon object is that one's) is skinned: each point moves by the
// weighted moves of its bones from their rest placement; any other polygon
// object is placed by the chain of local matrices above it. Quads give the
// triangles (a, b, c) and (a, c, d); a mirrored object's wind the other way.
std::vector<ogre_support::PosedTriangle> HostPosedTriangles(BaseObject* exported, BaseDocument* doc, double frame);

// The diagonal of the box around the triangles.
double Extent(const std::vector<ogre_support::PosedTriangle>& triangles);

// Empty when `actual` holds as many triangles as `expected` and each one
// matches a triangle of `expected` of its own, corner by corner within
// `tolerance` and in the same winding (the corners may start elsewhere),
// with the same texture coordinates where both have them; else what does
// not match.
std::string TriangleMismatch(const std::vector<ogre_support::PosedTriangle>& expected,
                             const std::vector<ogre_support::PosedTriangle>& actual, double tolerance);

}  // namespace testing_support
