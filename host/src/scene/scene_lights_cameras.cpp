// Reading a light's and a camera's settings from a scene file straight
// into the object's container.
#include "scene_lights_cameras.h"

#include <string>

namespace host::scene {

namespace {

// The widest angle, half a turn, as the 32-bit float it is stored in.
constexpr double kHalfTurn = static_cast<double>(static_cast<Real>(M_PI));

// The upper bound as error texts show it, with the digits of the 32-bit float pi (about
// 3.14159274) that the checks compare with, not those of the double (3.14159265).
std::string PiText() { return "pi (3.1415927)"; }

// Looks the name up in kLightTypes by exact comparison, so "Spot" is refused. *type is written on
// a match and otherwise keeps its value. The error text lists the names by hand and must be
// changed along with the table.
bool ReadLightType(SceneReader& reader, json::value& value, LONG* type)
{
    std::string name;
    if (!reader.ReadString(value, &name))
        return false;
    for (const TypeName& known : kLightTypes) {
        if (known.name == name) {
            *type = known.type;
            return true;
        }
    }
    return reader.Fail("a light's type is \"point\", \"spot\" or \"directional\", found \"" + name + "\"");
}

// An angle from 0 to a half turn, radians.
bool ReadConeAngle(SceneReader& reader, json::value& value, Real* angle)
{
    double number = 0;
    if (!reader.ReadReal(value, &number))
        return false;
    // The range is tested in double, before narrowing: 3.1415927 passes, 3.1415928 does not. The
    // negated form also refuses a NaN, for which both comparisons are false.
    if (!(number >= 0 && number <= kHalfTurn))
        return reader.Fail("must be an angle from 0 to " + PiText() + " radians, found " + NumberText(number));
    *angle = static_cast<Real>(number);
    return true;
}

// A real whose 32-bit float is above 0; `what` names it.
bool ReadPositive(SceneReader& reader, json::value& value, const char* what, Real* out)
{
    double number = 0;
    if (!reader.ReadReal(value, &number))
        return false;
    // Tests the narrowed value, since a double such as 1e-60 is above 0 but becomes 0 as a 32-bit
    // float, and that is what would be stored.
    if (!(static_cast<Real>(number) > 0))
        return reader.Fail(std::string(what) + " must be greater than 0, found " + NumberText(number));
    *out = static_cast<Real>(number);
    return true;
}

// An angle whose 32-bit float lies between 0 and a half turn, both left out.
bool ReadFieldOfView(SceneReader& reader, json::value& value, Real* angle)
{
    double number = 0;
    if (!reader.ReadReal(value, &number))
        return false;
    // Both ends are tested on the stored float: 1e-60 becomes 0, and 3.14159265358979 rounds to
    // the half turn itself, so both are refused. ReadConeAngle, whose range includes its ends,
    // accepts them.
    const Real stored = static_cast<Real>(number);
    if (!(stored > 0 && static_cast<double>(stored) < kHalfTurn))
        return reader.Fail("must be an angle between 0 and " + PiText() + " radians, found " + NumberText(number));
    *angle = stored;
    return true;
}

// The format knows shadows as a plain yes or no: true selects the soft type, and false writes
// "none" explicitly over what the settings held.
bool ReadShadows(SceneReader& reader, json::value& value, BaseContainer* settings)
{
    bool shadows = false;
    if (!reader.ReadBool(value, &shadows))
        return false;
    settings->SetLong(LIGHT_SHADOWTYPE, shadows ? LIGHT_SHADOWTYPE_SOFT : LIGHT_SHADOWTYPE_NONE);
    return true;
}

}  // namespace

// Fields are stored as they are met, so a failure leaves the earlier ones in the light. That does
// no harm in the loader, which then gives up the whole document.
bool ReadLight(SceneReader& reader, json::value& value, BaseObject* light)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    BaseContainer* settings = light->GetDataInstance();
    bool ok = reader.ForEachField(object, kLightFields, [&](std::size_t field, json::value& entry) {
        LONG type = 0;
        Vector color;
        Real number = 0;
        switch (field) {
        case lightType:
            // The comma expression makes the store yield true, and && skips the store when the
            // read failed. The one-line cases below use the same form.
            return ReadLightType(reader, entry, &type) && (settings->SetLong(LIGHT_TYPE, type), true);
        case lightColor: return reader.ReadColor(entry, &color) && (settings->SetVector(LIGHT_COLOR, color), true);
        case lightBrightness:
            return reader.ReadRealIn(entry, 0, nullptr, &number) &&
                   (settings->SetReal(LIGHT_BRIGHTNESS, number), true);
        case lightRange:
            // A range is two settings: the outer distance and the linear falloff. A light without
            // "range" keeps the falloff it was made with.
            if (!ReadPositive(reader, entry, "a range", &number))
                return false;
            settings->SetLong(LIGHT_DETAILS_FALLOFF, LIGHT_DETAILS_FALLOFF_LINEAR);
            settings->SetReal(LIGHT_DETAILS_OUTERDISTANCE, number);
            return true;
        case lightInnerAngle:
            return ReadConeAngle(reader, entry, &number) &&
                   (settings->SetReal(LIGHT_DETAILS_INNERANGLE, number), true);
        case lightOuterAngle:
            return ReadConeAngle(reader, entry, &number) &&
                   (settings->SetReal(LIGHT_DETAILS_OUTERANGLE, number), true);
        // Takes lightShadows, the one field without a case of its own; a field added to
        // kLightFields would land here until it gets one.
        default: return ReadShadows(reader, entry, settings);
        }
    });
    if (!ok)
        return false;
    // Read back from the settings rather than from the fields, so that an angle the scene leaves
    // out counts with its default: a lone "innerAngle" is compared with the default outer angle.
    const Real inner = settings->GetReal(LIGHT_DETAILS_INNERANGLE);
    const Real outer = settings->GetReal(LIGHT_DETAILS_OUTERANGLE);
    if (inner <= outer)
        return true;
    // The loop has left the field by now, so its name is put back on the path for the message.
    PathScope scope(reader.Path(), kLightFields[lightInnerAngle]);
    return reader.Fail("the inner angle " + NumberText(inner) + " is wider than the outer angle " +
                       NumberText(outer));
}

// Works as ReadLight does: each field is stored once its own range holds, then the two clipping
// distances are compared.
bool ReadCamera(SceneReader& reader, json::value& value, BaseObject* camera)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    BaseContainer* settings = camera->GetDataInstance();
    bool ok = reader.ForEachField(object, kCameraFields, [&](std::size_t field, json::value& entry) {
        Real number = 0;
        switch (field) {
        case cameraHorizontalFov:
            return ReadFieldOfView(reader, entry, &number) &&
                   (settings->SetReal(CAMERAOBJECT_FOV, number), true);
        case cameraAspect:
            return ReadPositive(reader, entry, "an aspect", &number) &&
                   (settings->SetReal(CAMERAOBJECT_FRAME_ASPECT, number), true);
        case cameraNear:
            return ReadPositive(reader, entry, "a clipping distance", &number) &&
                   (settings->SetReal(CAMERAOBJECT_NEAR_CLIPPING, number), true);
        // The far distance, the remaining field of kCameraFields.
        default:
            return ReadPositive(reader, entry, "a clipping distance", &number) &&
                   (settings->SetReal(CAMERAOBJECT_FAR_CLIPPING, number), true);
        }
    });
    if (!ok)
        return false;
    // As with the cone angles, a distance left out takes part with its default. The comparison is
    // strict, so near 10 with far 10 is refused.
    const Real nearClip = settings->GetReal(CAMERAOBJECT_NEAR_CLIPPING);
    const Real farClip = settings->GetReal(CAMERAOBJECT_FAR_CLIPPING);
    if (nearClip < farClip)
        return true;
    // The fault is reported at "far" even if the scene gave "near" alone.
    PathScope scope(reader.Path(), kCameraFields[cameraFar]);
    return reader.Fail("the far clipping distance " + NumberText(farClip) + " is not beyond the near one " +
                       NumberText(nearClip));
}

}  // namespace host::scene
