// The settings a new object of a type starts with: a light's and a
// camera's (c4d_light.h, c4d_camera.h).
#pragma once

#include "c4d_baselist.h"

namespace host {

// Gives `settings` the defaults of an object of `type`; types without
// settings of their own get none. False when memory ran out.
bool GiveDefaultSettings(LONG type, BaseContainer* settings);

}  // namespace host
