// Materials: the document's materials with their shaders, the standard
// material's settings, and its colour channel.
#pragma once

#include "c4d_baselist.h"
#include "c4d_shader.h"

// Material type numbers.
constexpr LONG Mmaterial = 5703;

// Channel IDs of GetChannel.
constexpr LONG CHANNEL_COLOR = 0;

// Container IDs of the standard material's settings (GetDataInstance).
// Colours are Vectors of red, green and blue, brightnesses and the
// highlight's size Reals, switches Bools.
constexpr LONG MATERIAL_COLOR_COLOR = 2000;
constexpr LONG MATERIAL_COLOR_BRIGHTNESS = 2001;
// A link to the colour channel's shader, one of the material's own.
constexpr LONG MATERIAL_COLOR_SHADER = 2002;
// How the shader and the colour combine: MATERIAL_TEXTUREMIXING_...
constexpr LONG MATERIAL_COLOR_TEXTUREMIXING = 2003;
constexpr LONG MATERIAL_USE_TRANSPARENCY = 2100;
constexpr LONG MATERIAL_TRANSPARENCY_COLOR = 2101;
constexpr LONG MATERIAL_TRANSPARENCY_BRIGHTNESS = 2102;
// The highlight: its width (0 to 1, 0 the sharpest) and height (its strength).
constexpr LONG MATERIAL_USE_SPECULAR = 2200;
constexpr LONG MATERIAL_SPECULAR_WIDTH = 2201;
constexpr LONG MATERIAL_SPECULAR_HEIGHT = 2202;
// The highlight's colour; without it the highlight is white.
constexpr LONG MATERIAL_USE_SPECULARCOLOR = 2300;
constexpr LONG MATERIAL_SPECULARCOLOR_COLOR = 2301;
constexpr LONG MATERIAL_SPECULARCOLOR_BRIGHTNESS = 2302;

// Values of MATERIAL_COLOR_TEXTUREMIXING: the shader replaces the colour
// (normal) or is tinted by it (multiply); add and subtract as their names say.
constexpr LONG MATERIAL_TEXTUREMIXING_NORMAL = 0;
constexpr LONG MATERIAL_TEXTUREMIXING_ADD = 1;
constexpr LONG MATERIAL_TEXTUREMIXING_SUBTRACT = 2;
constexpr LONG MATERIAL_TEXTUREMIXING_MULTIPLY = 3;

// Container IDs of a channel's data (BaseChannel::GetData).
constexpr LONG BASECHANNEL_TEXTURE = 1000;        // String: the bitmap shader's file; empty without one
constexpr LONG BASECHANNEL_COLOR_EX = 1001;       // Vector
constexpr LONG BASECHANNEL_BRIGHTNESS_EX = 1002;  // Real
constexpr LONG BASECHANNEL_MIXMODE_EX = 1003;     // LONG, MATERIAL_TEXTUREMIXING_...

class BaseMaterial;

// One channel of a material, as the material hands it out: owned by the
// material and valid while it lives.
class BaseChannel {
public:
    C4D_HOST_ALLOCATED

    BaseChannel(const BaseChannel&) = delete;
    BaseChannel& operator=(const BaseChannel&) = delete;

    // The channel's settings, a copy the caller keeps: BASECHANNEL_COLOR_EX,
    // BASECHANNEL_BRIGHTNESS_EX, BASECHANNEL_MIXMODE_EX and
    // BASECHANNEL_TEXTURE.
    BaseContainer GetData() const;
    // The channel's shader, owned by the material; null without one.
    BaseShader* GetShader() const;

private:
    friend class Material;
    explicit BaseChannel(const BaseMaterial* material) : material_(material) {}
    void FillData(const BaseContainer& settings, BaseContainer* data) const;
    const BaseMaterial* material_;
};

class BaseMaterial : public BaseList2D {
public:
    // A new material of `type` the caller owns until a document takes it;
    // Mmaterial gives the standard material (class Material). Null on
    // failure.
    static BaseMaterial* Alloc(LONG type = Mmaterial);
    // Takes the material out of its document if it is in one, releases it
    // with its shaders and sets the pointer to null; null is allowed.
    static void Free(BaseMaterial*& material);

    // The channel `id`, owned by the material; null when the material has
    // no such channel.
    virtual BaseChannel* GetChannel(LONG id);
    // The next material of the document, owned by the document.
    BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GetNextNode()); }

    // The material's first shader, owned by the material (null: none).
    BaseShader* GetFirstShader() const { return static_cast<BaseShader*>(GetDownNode()); }
    // Appends a shader (not on any material); the material owns it.
    void InsertShader(BaseShader* shader);

protected:
    explicit BaseMaterial(LONG type) : BaseList2D(type) {}
    C4DAtom* CloneAtom() const override;
    // Copies name, settings and shaders into `copy`, with the settings'
    // links to this material's shaders turned into links to the copies.
    bool CopyMaterialTo(BaseMaterial* copy) const;
};

// The standard material: colour, transparency and highlight, set in its
// container, and its colour channel.
class Material : public BaseMaterial {
public:
    // A new standard material: 80 % grey at full brightness, no shader,
    // no transparency, no highlight. Owned by the caller until a document
    // takes it; null on failure.
    static Material* Alloc();

    BaseChannel* GetChannel(LONG id) override;

protected:
    C4DAtom* CloneAtom() const override;

private:
    Material();
    void SetDefaults();
    BaseChannel color_{this};
};
