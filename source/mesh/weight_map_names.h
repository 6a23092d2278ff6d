// The weight-map names of a bone (Umbrix::GetVertexMaps): the six names of
// the vertex maps that its restriction tag gives it.
#pragma once

#include "c4d.h"
#include "skeleton.h"

// An array of RESTRICTION_NAME_COUNT names that the caller owns and
// releases with delete[]; null without a restriction tag, or without
// memory (said in a message).
String* WeightMapNames(SkeletonElement* element);
