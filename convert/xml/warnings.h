// What a reading notes without refusing the document: the warnings OGRE's
// XML reader logs for the same document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "read_error.h"

namespace convert {

struct Warning {
    std::string text;
    std::uint64_t offset = kNowhere;
};

using Warnings = std::vector<Warning>;

}  // namespace convert
