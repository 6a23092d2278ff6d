// Reading a host material into the colours and switches of an OGRE pass.
#include "material_look.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Real kNewMaterialGrey = 0.8f;
constexpr Real kColorComponents = 3;

// A number for the script: finite and not negative.
Real Sane(Real value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

Vector Sane(const Vector& value)
{
    return Vector(Sane(value.x), Sane(value.y), Sane(value.z));
}

Real Clamped(Real value, Real high)
{
    return std::min(Sane(value), high);
}

// The colour channel: the colour scaled by the brightness; under an image
// the brightness alone for normal mixing (the image replaces the colour,
// as it does for add and subtract, which a pass does not have), the colour
// for multiply (it tints the image).
void ReadColorChannel(BaseChannel* channel, MaterialLook* look)
{
    BaseContainer data = channel->GetData();
    const Real brightness = Sane(data.GetReal(BASECHANNEL_BRIGHTNESS_EX, 1));
    look->color = Sane(data.GetVector(BASECHANNEL_COLOR_EX)) * brightness;
    const bool tinted = data.GetLong(BASECHANNEL_MIXMODE_EX) == MATERIAL_TEXTUREMIXING_MULTIPLY;
    look->colorUnderTexture = tinted ? look->color : Vector(brightness, brightness, brightness);
    look->texture = data.GetString(BASECHANNEL_TEXTURE);
}

// Transparency is its colour's mean scaled by its brightness.
void ReadTransparency(const BaseContainer& settings, MaterialLook* look)
{
    if (!settings.GetBool(MATERIAL_USE_TRANSPARENCY))
        return;
    const Vector color = Sane(settings.GetVector(MATERIAL_TRANSPARENCY_COLOR));
    const Real mean = (color.x + color.y + color.z) / kColorComponents;
    const Real amount = Clamped(mean * settings.GetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS), 1);
    look->alpha = 1 - amount;
    look->transparent = amount > 0;
}

// The highlight: its colour (white without one) scaled by its height; the
// narrower, the higher the shininess.
void ReadSpecular(const BaseContainer& settings, MaterialLook* look)
{
    if (!settings.GetBool(MATERIAL_USE_SPECULAR))
        return;
    Vector color(1, 1, 1);
    if (settings.GetBool(MATERIAL_USE_SPECULARCOLOR))
        color = Sane(settings.GetVector(MATERIAL_SPECULARCOLOR_COLOR)) *
                Sane(settings.GetReal(MATERIAL_SPECULARCOLOR_BRIGHTNESS));
    look->hasSpecular = true;
    look->specular = Sane(color * Sane(settings.GetReal(MATERIAL_SPECULAR_HEIGHT)));
    look->shininess = kSharpestShininess * (1 - Clamped(settings.GetReal(MATERIAL_SPECULAR_WIDTH), 1));
}

}  // namespace

MaterialLook LookOf(BaseMaterial* material)
{
    MaterialLook look;
    look.color = Vector(kNewMaterialGrey, kNewMaterialGrey, kNewMaterialGrey);
    look.colorUnderTexture = Vector(1, 1, 1);
    BaseChannel* channel = material->GetChannel(CHANNEL_COLOR);
    if (channel == nullptr)
        return look;
    ReadColorChannel(channel, &look);
    const BaseContainer* settings = material->GetDataInstance();
    ReadTransparency(*settings, &look);
    ReadSpecular(*settings, &look);
    return look;
}
