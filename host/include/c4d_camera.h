// The settings of a camera object (Ocamera), kept in its container
// (BaseList2D::GetDataInstance). A new camera object has the defaults
// given beside each. A camera looks along its own +Z axis (the v3 axis of
// its matrix) with its +Y axis up; it projects in perspective.
#pragma once

#include "c4d_types.h"

// Real, radians: the horizontal field of view, the full angle between the
// picture's left and right edges; 0 < angle < pi. Default 53.13 degrees
// (a 36 mm lens on 36 mm wide film). The vertical field of view follows
// from the frame's aspect: 2 atan(tan(horizontal / 2) / aspect).
constexpr LONG CAMERAOBJECT_FOV = 1000;
// Real: the frame's width over its height; > 0, default 4/3.
constexpr LONG CAMERAOBJECT_FRAME_ASPECT = 1001;
// Real: the distances from the camera along +Z at which it starts and stops
// seeing; 0 < near < far. Defaults 0.1 and 1000.
constexpr LONG CAMERAOBJECT_NEAR_CLIPPING = 1002;
constexpr LONG CAMERAOBJECT_FAR_CLIPPING = 1003;
