// Mapping assimp's lights and cameras onto the host's settings and aims.
#include "assimp_lights_cameras.h"

#include <algorithm>
#include <cmath>

#include "c4d_camera.h"
#include "c4d_light.h"
#include "c4d_math.h"

namespace host {
namespace {

using DVector = aiVector3t<double>;

// The widest angle the host keeps (its scene format checks the stored
// float), and the widest field of view, which must stay below it.
const Real kHalfTurn = static_cast<Real>(M_PI);
const Real kWidestView = std::nextafter(kHalfTurn, Real(0));

bool Finite(double value)
{
    return std::isfinite(value);
}

DVector ToDouble(const aiVector3D& v)
{
    return DVector(v.x, v.y, v.z);
}

// `v` of length 1, or (0, 0, 0) when it has no direction.
DVector Unit(const DVector& v)
{
    const double length = v.Length();
    return length > 0 && Finite(length) ? v / length : DVector();
}

// Placed at `position`, +Z along `forward` and +Y along `up` made at
// right angles to it; the node's own axes where they are not given.
DMatrix Aim(const aiVector3D& position, const aiVector3D& forward, const aiVector3D& up)
{
    DVector z = Unit(ToDouble(forward));
    if (z.Length() == 0)
        z = DVector(0, 0, 1);
    DVector y;
    for (const DVector& candidate : {ToDouble(up), DVector(0, 1, 0), DVector(1, 0, 0)}) {
        y = Unit(candidate - z * (candidate * z));
        if (y.Length() > 0)
            break;
    }
    const DVector x = y ^ z;
    DMatrix aim(x.x, y.x, z.x, position.x, x.y, y.y, z.y, position.y, x.z, y.z, z.z, position.z, 0, 0, 0, 1);
    if (!Finite(position.x) || !Finite(position.y) || !Finite(position.z))
        aim.a4 = aim.b4 = aim.c4 = 0;
    return aim;
}

LONG HostType(aiLightSourceType type)
{
    switch (type) {
    case aiLightSource_DIRECTIONAL: return LIGHT_TYPE_DISTANT;
    case aiLightSource_SPOT: return LIGHT_TYPE_SPOT;
    default: return LIGHT_TYPE_OMNI;
    }
}

// The colour over its largest component, which is the brightness: the
// glTF reader multiplies the light's intensity in, so it may exceed 1. A
// black light has brightness 0.
void SetColour(const aiColor3D& colour, BaseContainer* settings)
{
    const double parts[] = {colour.r, colour.g, colour.b};
    if (!std::all_of(std::begin(parts), std::end(parts), [](double part) { return Finite(part) && part >= 0; }))
        return;
    const double brightness = *std::max_element(std::begin(parts), std::end(parts));
    const Real stored = static_cast<Real>(brightness);
    if (!Finite(stored))
        return;
    settings->SetReal(LIGHT_BRIGHTNESS, stored);
    if (brightness > 0)
        settings->SetVector(LIGHT_COLOR, Vector(static_cast<Real>(colour.r / brightness),
                                                static_cast<Real>(colour.g / brightness),
                                                static_cast<Real>(colour.b / brightness)));
}

// The host's falloff is at half strength half way to its range. The file's
// attenuation weakens the light by 1 / (c + l d + q d^2): its half is where
// that is half the light's strength at the light, or half of 1 where that
// strength is above 1 (c below 1), so the range is twice the distance d at
// which l d + q d^2 = 2 max(c, 1) - c. Without l and q there is no falloff.
void SetFalloff(const aiLight& light, BaseContainer* settings)
{
    const double c = light.mAttenuationConstant, l = light.mAttenuationLinear, q = light.mAttenuationQuadratic;
    if (!Finite(c) || !Finite(l) || !Finite(q) || c < 0 || l < 0 || q < 0 || (l == 0 && q == 0))
        return;
    const double rise = 2 * std::max(c, 1.0) - c;
    const double half = q > 0 ? (std::sqrt(l * l + 4 * q * rise) - l) / (2 * q) : rise / l;
    const Real range = static_cast<Real>(2 * half);
    if (!(range > 0) || !Finite(range))
        return;
    settings->SetLong(LIGHT_DETAILS_FALLOFF, LIGHT_DETAILS_FALLOFF_LINEAR);
    settings->SetReal(LIGHT_DETAILS_OUTERDISTANCE, range);
}

// The host's cone angles are whole angles at the apex; `apexFactor` takes
// the file's to them.
void SetCone(const aiLight& light, double apexFactor, BaseContainer* settings)
{
    const double innerAngle = apexFactor * light.mAngleInnerCone, outerAngle = apexFactor * light.mAngleOuterCone;
    if (!Finite(innerAngle) || !Finite(outerAngle))
        return;
    const Real outer = std::clamp(static_cast<Real>(outerAngle), Real(0), kHalfTurn);
    const Real inner = std::clamp(static_cast<Real>(innerAngle), Real(0), outer);
    settings->SetReal(LIGHT_DETAILS_INNERANGLE, inner);
    settings->SetReal(LIGHT_DETAILS_OUTERANGLE, outer);
}

}  // namespace

void SetLightSettings(const aiLight& light, ConeAngles cones, BaseContainer* settings)
{
    const LONG type = HostType(light.mType);
    settings->SetLong(LIGHT_TYPE, type);
    SetColour(light.mColorDiffuse, settings);
    if (type != LIGHT_TYPE_DISTANT)
        SetFalloff(light, settings);
    if (type == LIGHT_TYPE_SPOT)
        SetCone(light, cones == ConeAngles::fromTheAxis ? 2 : 1, settings);
}

void SetCameraSettings(const aiCamera& camera, BaseContainer* settings)
{
    const Real view = camera.mHorizontalFOV;
    if (Finite(view) && view > 0)
        settings->SetReal(CAMERAOBJECT_FOV, std::min(view, kWidestView));
    const Real aspect = camera.mAspect;
    if (Finite(aspect) && aspect > 0)
        settings->SetReal(CAMERAOBJECT_FRAME_ASPECT, aspect);
    const Real nearClip = camera.mClipPlaneNear, farClip = camera.mClipPlaneFar;
    if (Finite(nearClip) && Finite(farClip) && nearClip > 0 && farClip > nearClip) {
        settings->SetReal(CAMERAOBJECT_NEAR_CLIPPING, nearClip);
        settings->SetReal(CAMERAOBJECT_FAR_CLIPPING, farClip);
    }
}

DMatrix LightAim(const aiLight& light)
{
    if (light.mType == aiLightSource_POINT)
        return Aim(light.mPosition, aiVector3D(), aiVector3D());
    return Aim(light.mPosition, light.mDirection, light.mUp);
}

DMatrix CameraAim(const aiCamera& camera)
{
    return Aim(camera.mPosition, camera.mLookAt, camera.mUp);
}

}  // namespace host
