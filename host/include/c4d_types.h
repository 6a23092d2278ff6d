// Basic scalar types of the host's plug-in interface.
#pragma once

#include <cstdint>

// Members marked "Host side" in these headers are the host's own (building
// documents, the dialog's model, a String's bytes): they are declared only
// where C4D_HOST_SIDE is defined, which the build does for the host library,
// its program, the tests, the benchmarks and the fuzz targets, and never for
// a plug-in. A class's layout and virtual functions are the same either way.

using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UWORD = std::uint16_t;
using SWORD = std::int16_t;
using CHAR = char;
using UCHAR = unsigned char;
using Real = float;
using LReal = double;
using Bool = std::int32_t;

// Four-character codes as the host spells them, e.g. MakeFourCC('C','4','D','C').
constexpr LONG MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<LONG>((static_cast<ULONG>(static_cast<UCHAR>(a)) << 24) |
                             (static_cast<ULONG>(static_cast<UCHAR>(b)) << 16) |
                             (static_cast<ULONG>(static_cast<UCHAR>(c)) << 8) |
                             static_cast<ULONG>(static_cast<UCHAR>(d)));
}
