// Numbers read from attribute text exactly as OGRE's StringConverter reads
// them (strtod narrowed to float, strtol and strtoul in base 0 narrowed to
// 32 bits), the common spellings with std::from_chars.
#pragma once

#include <cstdint>
#include <string_view>

namespace convert {

// What std::from_chars made of a whole attribute text.
enum class NumberForm : std::uint8_t {
    other,    // not all of it: left to OGRE's own reading
    real,     // all of it, as a double
    integer,  // all of it, a plain decimal integer (no sign but '-', no leading zero)
};

struct ParsedNumber {
    double value = 0;
    NumberForm form = NumberForm::other;
};

// Tried once per attribute, where the text is read.
ParsedNumber ParseNumber(std::string_view text);

// OGRE's parse of a float, int32 or uint32 from `text` (NUL-terminated), with
// `parsed` its ParseNumber. False where OGRE finds no number at its start.
bool ReadReal(const char* text, const ParsedNumber& parsed, float* value);
bool ReadInt(const char* text, const ParsedNumber& parsed, std::int32_t* value);
bool ReadUnsigned(const char* text, const ParsedNumber& parsed, std::uint32_t* value);

}  // namespace convert
