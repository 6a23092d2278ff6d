// Number text of both XML writers: std::to_chars, the host's own
// formatter, with the digit search skipped for exact zeros and whole
// numbers (most bone weights, many coordinates), whose shortest form is
// their integer digits.
#include "number_text.h"

#include <charconv>
#include <cmath>

namespace {

// Below this, every whole float prints as its integer digits.
constexpr Real kExactIntegerLimit = 16777216.0f;  // 2^24

}  // namespace

char* AppendLong(char* out, LONG value)
{
    return std::to_chars(out, out + kNumberTextCapacity, value).ptr;
}

char* AppendReal(char* out, Real value)
{
    if (std::isnan(value)) {
        // The host's text for a NaN, without its sign.
        *out++ = 'n';
        *out++ = 'a';
        *out++ = 'n';
        return out;
    }
    if (std::fabs(value) < kExactIntegerLimit && value == std::trunc(value)) {
        if (std::signbit(value) && value == 0)
            *out++ = '-';
        return std::to_chars(out, out + kNumberTextCapacity, static_cast<LONG>(value)).ptr;
    }
    return std::to_chars(out, out + kNumberTextCapacity, value, std::chars_format::fixed).ptr;
}
