// A triangle's corners as the preparation stages read them: the point each
// corner names, and whether those points exist.
#pragma once

#include "c4d.h"

inline bool IsPointIndex(LONG index, LONG pointCount)
{
    return index >= 0 && index < pointCount;
}

// Every corner of the triangle a, b, c names an existing point.
inline bool HasValidCorners(const CPolygon& triangle, LONG pointCount)
{
    return IsPointIndex(triangle.a, pointCount) && IsPointIndex(triangle.b, pointCount) &&
           IsPointIndex(triangle.c, pointCount);
}

// The point of corner 0, 1 or 2 of a triangle.
inline LONG CornerPoint(const CPolygon& triangle, LONG corner)
{
    return corner == 0 ? triangle.a : corner == 1 ? triangle.b : triangle.c;
}
