// Basic scalar types of the host's plug-in interface.
#pragma once

#include <cstdint>

using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UWORD = std::uint16_t;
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
