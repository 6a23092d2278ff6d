// A float by its exact bits, for welding and comparing an import's values:
// -0 counts as 0, as float comparison has it.
#pragma once

#include <cstdint>
#include <cstring>

namespace host {

inline std::uint32_t ExactBits(float value)
{
    if (value == 0.0f)
        value = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace host
