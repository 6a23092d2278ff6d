// The host's light and camera settings in OGRE's terms.
#include "ogre_settings.h"

#include <cmath>

namespace {

// The linear term that halves the light half way to the range:
// 1 / (1 + k (range / 2) / range) = 1 / 2.
constexpr Real kHalfWayLinear = 2;
// 180 / pi, in double so that Degrees rounds to Real just once, at the end.
constexpr double kDegreesPerRadian = 57.295779513082320876798;

Real Degrees(double radians)
{
    return static_cast<Real>(radians * kDegreesPerRadian);
}

OgreLightType TypeOf(LONG type)
{
    switch (type) {
    case LIGHT_TYPE_SPOT: return OgreLightType::spot;
    case LIGHT_TYPE_DISTANT: return OgreLightType::directional;
    default: return OgreLightType::point;
    }
}

}  // namespace

OgreLight OgreLightOf(const BaseContainer& settings)
{
    OgreLight light;
    light.type = TypeOf(settings.GetLong(LIGHT_TYPE, LIGHT_TYPE_OMNI));
    // The brightness is folded into the colour without a limit: (1, 0.5, 0) at brightness 0.5
    // gives (0.5, 0.25, 0), and one above 1 can give parts above 1.
    light.colour = settings.GetVector(LIGHT_COLOR, Vector(1, 1, 1)) * settings.GetReal(LIGHT_BRIGHTNESS, 1);
    light.shadows = settings.GetLong(LIGHT_SHADOWTYPE, LIGHT_SHADOWTYPE_NONE) != LIGHT_SHADOWTYPE_NONE;
    light.innerDegrees = Degrees(settings.GetReal(LIGHT_DETAILS_INNERANGLE));
    light.outerDegrees = Degrees(settings.GetReal(LIGHT_DETAILS_OUTERANGLE));
    // A directional light has no distance to fade over, so its falloff setting is ignored.
    light.attenuated = light.type != OgreLightType::directional &&
                       settings.GetLong(LIGHT_DETAILS_FALLOFF, LIGHT_DETAILS_FALLOFF_NONE) != LIGHT_DETAILS_FALLOFF_NONE;
    if (light.attenuated) {
        light.range = settings.GetReal(LIGHT_DETAILS_OUTERDISTANCE);
        // A range of 200 gives 2 / 200 = 0.01, so at distance 100 the light is 1 / (1 + 0.01 *
        // 100) = 1/2. A range of 0 would divide by zero and gets 0 instead.
        light.linear = light.range > 0 ? kHalfWayLinear / light.range : 0;
    }
    return light;
}

OgreCamera OgreCameraOf(const BaseContainer& settings)
{
    OgreCamera camera;
    camera.aspect = settings.GetReal(CAMERAOBJECT_FRAME_ASPECT);
    const double horizontal = settings.GetReal(CAMERAOBJECT_FOV);
    // Half the frame's width is tan(horizontal / 2) at distance 1, and dividing by the aspect
    // gives half its height. At 90 degrees and aspect 4/3: tan 45 = 1, 1 / (4/3) = 0.75, 2 * atan
    // 0.75 = about 73.7 degrees. Without a positive aspect the horizontal angle is taken as it is.
    camera.verticalFovDegrees =
        Degrees(camera.aspect > 0 ? 2 * std::atan(std::tan(horizontal / 2) / camera.aspect) : horizontal);
    camera.nearClipping = settings.GetReal(CAMERAOBJECT_NEAR_CLIPPING);
    camera.farClipping = settings.GetReal(CAMERAOBJECT_FAR_CLIPPING);
    return camera;
}
