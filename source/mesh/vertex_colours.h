// The vertex colours of a working copy: its first vertex colour tag's
// colour at each triangle corner.
#pragma once

#include "c4d.h"

// One colour per triangle corner (corner c of triangle i is 3i + c): its
// red, green and blue in `rgb` (an array the caller releases with delete[])
// and its alpha in `alpha` (released with GeFree). False, with neither
// made, without a vertex colour tag or memory (each said in a message).
bool CornerColours(PolygonObject* object, Vector** rgb, Real** alpha);
