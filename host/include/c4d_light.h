// The settings of a light object (Olight), kept in its container
// (BaseList2D::GetDataInstance). A new light object has the defaults
// given beside each. A light shines along its own +Z axis (the v3 axis of
// its matrix): a spot light's cone opens around it and a distant light's
// parallel rays run along it; its position counts for point and spot
// lights only.
#pragma once

#include "c4d_types.h"

// LONG: what kind of light it is; default LIGHT_TYPE_OMNI.
constexpr LONG LIGHT_TYPE = 1000;
constexpr LONG LIGHT_TYPE_OMNI = 0;     // a point light, shining every way from its position
constexpr LONG LIGHT_TYPE_SPOT = 1;     // a cone of light from its position along +Z
constexpr LONG LIGHT_TYPE_DISTANT = 3;  // parallel light along +Z from infinitely far (sunlight)

// Vector: the light's colour, red, green and blue; default white (1, 1, 1).
constexpr LONG LIGHT_COLOR = 1001;
// Real: the light's brightness, 1 for 100 %; default 1.
constexpr LONG LIGHT_BRIGHTNESS = 1002;

// Real, radians: a spot light's cone, as full angles at its apex. Inside
// the inner angle the light is at full strength; it fades to nothing at
// the outer angle. Defaults 0 and 30 degrees; 0 <= inner <= outer <= pi.
constexpr LONG LIGHT_DETAILS_INNERANGLE = 1003;
constexpr LONG LIGHT_DETAILS_OUTERANGLE = 1004;

// LONG: how the light weakens with distance; default LIGHT_DETAILS_FALLOFF_NONE.
constexpr LONG LIGHT_DETAILS_FALLOFF = 1005;
constexpr LONG LIGHT_DETAILS_FALLOFF_NONE = 0;    // the same strength at any distance
constexpr LONG LIGHT_DETAILS_FALLOFF_LINEAR = 1;  // linearly down to nothing at the outer distance
// Real: the distance at which a falloff reaches nothing, the light's
// range; default 500. Counts only with a falloff.
constexpr LONG LIGHT_DETAILS_OUTERDISTANCE = 1006;

// LONG: the shadows the light casts; default LIGHT_SHADOWTYPE_NONE.
constexpr LONG LIGHT_SHADOWTYPE = 1007;
constexpr LONG LIGHT_SHADOWTYPE_NONE = 0;
constexpr LONG LIGHT_SHADOWTYPE_SOFT = 1;  // shadow maps
