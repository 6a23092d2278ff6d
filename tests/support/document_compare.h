// Two documents compared as the plug-in sees them: frame rate, length,
// materials, takes, and per object its type, name, static matrix, posed matrix at
// every frame and half frame, points, polygons and tags, all bit for bit.
#pragma once

#include <string>

#include "c4d_document.h"

namespace testing_support {

// The first difference, e.g. "objects[0].children[1]: static matrix", or
// "" when the documents are the same.
std::string FirstDifference(BaseDocument& expected, BaseDocument& actual);

}  // namespace testing_support
