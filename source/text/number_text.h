// Number text of both XML writers, written straight into a byte buffer:
// the same text as the host's LongToString and RealToString (shortest
// decimal that reads back as the same float, fixed notation), without a
// String per number.
#pragma once

#include "c4d.h"

// Room for any number's text.
constexpr int kNumberTextCapacity = 64;

// Write the text at `out`, which has room for kNumberTextCapacity bytes,
// and return the end of it.
char* AppendLong(char* out, LONG value);
char* AppendReal(char* out, Real value);
