// The host's defaults for a new light and a new camera.
#include "object_defaults.h"

#include <cmath>

#include "c4d_camera.h"
#include "c4d_light.h"
#include "c4d_object.h"
#include "memory/no_throw.h"

namespace host {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Angles are stored in radians: 30 degrees is about 0.5236.
constexpr Real kSpotOuterAngle = static_cast<Real>(30 * kPi / 180);
constexpr Real kFalloffDistance = 500;
// A 36 mm lens on 36 mm wide film: 2 atan(18 / 36).
const Real kHorizontalFieldOfView = static_cast<Real>(2 * std::atan(0.5));
constexpr Real kFrameAspect = static_cast<Real>(4.0 / 3.0);
constexpr Real kNearClipping = 0.1f;
constexpr Real kFarClipping = 1000;

// The cone angles and the falloff distance are filled in even though the light starts as an omni
// light without falloff, so a later change of type or falloff finds values in place.
void GiveLightDefaults(BaseContainer* settings)
{
    settings->SetLong(LIGHT_TYPE, LIGHT_TYPE_OMNI);
    settings->SetVector(LIGHT_COLOR, Vector(1, 1, 1));
    settings->SetReal(LIGHT_BRIGHTNESS, 1);
    settings->SetReal(LIGHT_DETAILS_INNERANGLE, 0);
    settings->SetReal(LIGHT_DETAILS_OUTERANGLE, kSpotOuterAngle);
    settings->SetLong(LIGHT_DETAILS_FALLOFF, LIGHT_DETAILS_FALLOFF_NONE);
    settings->SetReal(LIGHT_DETAILS_OUTERDISTANCE, kFalloffDistance);
    settings->SetLong(LIGHT_SHADOWTYPE, LIGHT_SHADOWTYPE_NONE);
}

// The field of view is in radians, about 0.927 or 53.13 degrees across the width.
void GiveCameraDefaults(BaseContainer* settings)
{
    settings->SetReal(CAMERAOBJECT_FOV, kHorizontalFieldOfView);
    settings->SetReal(CAMERAOBJECT_FRAME_ASPECT, kFrameAspect);
    settings->SetReal(CAMERAOBJECT_NEAR_CLIPPING, kNearClipping);
    settings->SetReal(CAMERAOBJECT_FAR_CLIPPING, kFarClipping);
}

}  // namespace

// A type without defaults leaves `settings` untouched and still returns true. After a false result
// some entries may already be written, so BaseObject::Alloc deletes the object instead of using
// it.
bool GiveDefaultSettings(LONG type, BaseContainer* settings)
{
    return WithoutThrowing([&] {
        if (type == Olight)
            GiveLightDefaults(settings);
        else if (type == Ocamera)
            GiveCameraDefaults(settings);
    });
}

}  // namespace host
