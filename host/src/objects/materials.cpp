// Materials, their shaders and the standard material's colour channel.
#include "c4d_material.h"

#include <new>

#include "memory/no_throw.h"

namespace {

// A new standard material's settings.
constexpr Real kDefaultGrey = 0.8f;
constexpr Real kDefaultSpecularWidth = 0.5f;
constexpr Real kDefaultSpecularHeight = 0.8f;

// The position of `shader` among the shaders of `material`, or -1.
LONG ShaderIndex(const BaseMaterial* material, const BaseList2D* shader)
{
    LONG index = 0;
    // Compares addresses only and never reads through `shader`, so a null or outdated link simply
    // gives -1.
    for (BaseShader* own = material->GetFirstShader(); own != nullptr; own = own->GetNext(), ++index)
        if (own == shader)
            return index;
    return -1;
}

// The shader at `index` of `material`; null for -1 or beyond the last.
BaseShader* ShaderAt(const BaseMaterial* material, LONG index)
{
    if (index < 0)
        return nullptr;
    BaseShader* shader = material->GetFirstShader();
    // Stops at the end of the list as well: index 2 with two shaders ends on null.
    for (; shader != nullptr && index > 0; --index)
        shader = shader->GetNext();
    return shader;
}

}  // namespace

BaseShader* BaseShader::Alloc(LONG type)
{
    return new (std::nothrow) BaseShader(type);
}

// Takes the shader off its material before deleting it and clears the caller's pointer, so a
// second call does nothing. A colour link to it is not cleared here; GetShader ignores links to
// shaders no longer in the material's list.
void BaseShader::Free(BaseShader*& shader)
{
    if (shader != nullptr) {
        shader->Remove();
        delete shader;
    }
    shader = nullptr;
}

C4DAtom* BaseShader::CloneAtom() const
{
    BaseShader* copy = Alloc(GetType());
    if (copy != nullptr)
        CopyBaseTo(copy);
    return copy;
}

// Builds a new container on each call, so changing the result does not change the material.
BaseContainer BaseChannel::GetData() const
{
    const BaseContainer* settings = material_->GetDataInstance();
    BaseContainer data;
    // Without memory the copy holds what fitted; the reader's presets fill the rest.
    host::WithoutThrowing([&] { FillData(*settings, &data); });
    return data;
}

// Translates the material's colour ids into the channel's ids. The texture entry is written last
// and is an empty string unless the linked shader is an Xbitmap one.
void BaseChannel::FillData(const BaseContainer& settings, BaseContainer* data) const
{
    data->SetVector(BASECHANNEL_COLOR_EX, settings.GetVector(MATERIAL_COLOR_COLOR));
    data->SetReal(BASECHANNEL_BRIGHTNESS_EX, settings.GetReal(MATERIAL_COLOR_BRIGHTNESS));
    data->SetLong(BASECHANNEL_MIXMODE_EX, settings.GetLong(MATERIAL_COLOR_TEXTUREMIXING));
    String texture;
    if (BaseShader* shader = GetShader(); shader != nullptr && shader->GetType() == Xbitmap)
        texture = shader->GetDataInstance()->GetFilename(BITMAPSHADER_FILENAME).GetString();
    data->SetString(BASECHANNEL_TEXTURE, texture);
}

BaseShader* BaseChannel::GetShader() const
{
    // Only a shader that still hangs below the material counts: a link to
    // one that was taken off is no shader of this channel.
    BaseList2D* linked = material_->GetDataInstance()->GetLink(MATERIAL_COLOR_SHADER);
    // The cast relies on the index check: a link found in the list is one of the material's
    // shaders.
    return ShaderIndex(material_, linked) >= 0 ? static_cast<BaseShader*>(linked) : nullptr;
}

// Mmaterial has to become a Material, the class that has a colour channel; a plain BaseMaterial
// answers null to every GetChannel call.
BaseMaterial* BaseMaterial::Alloc(LONG type)
{
    if (type == Mmaterial)
        return Material::Alloc();
    return new (std::nothrow) BaseMaterial(type);
}

void BaseMaterial::Free(BaseMaterial*& material)
{
    if (material != nullptr) {
        material->Remove();
        delete material;
    }
    material = nullptr;
}

BaseChannel* BaseMaterial::GetChannel(LONG)
{
    return nullptr;
}

// Appends the shader, taking it out of the list it was in before. From then on the material owns
// it and deletes it with its other children.
void BaseMaterial::InsertShader(BaseShader* shader)
{
    if (shader != nullptr)
        shader->InsertUnderLast(this);
}

C4DAtom* BaseMaterial::CloneAtom() const
{
    BaseMaterial* copy = new (std::nothrow) BaseMaterial(GetType());
    if (copy != nullptr && !CopyMaterialTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Copies base data, then the shaders, then redirects the colour link; on false the caller deletes
// the copy.
bool BaseMaterial::CopyMaterialTo(BaseMaterial* copy) const
{
    CopyBaseTo(copy);
    if (!CloneChildrenInto(copy))
        return false;
    BaseContainer* settings = copy->GetDataInstance();
    // The link points at a shader of the original, so it is carried over by position: a link to
    // the second shader has index 1 and becomes the copy's second shader. This needs the shaders
    // cloned first. A link to a shader outside the list gives -1 and so a null link.
    if (BaseList2D* linked = GetDataInstance()->GetLink(MATERIAL_COLOR_SHADER))
        settings->SetLink(MATERIAL_COLOR_SHADER, ShaderAt(copy, ShaderIndex(this, linked)));
    return true;
}

Material* Material::Alloc()
{
    Material* material = new (std::nothrow) Material();
    // Filling in the defaults can itself run out of memory; the caller then gets null, not a
    // material with only some of its settings.
    if (material != nullptr && !host::WithoutThrowing([&] { material->SetDefaults(); })) {
        delete material;
        return nullptr;
    }
    return material;
}

Material::Material() : BaseMaterial(Mmaterial) {}

// Transparency, specular and specular colour start switched off, yet their values are set, so
// switching one on later finds usable numbers.
void Material::SetDefaults()
{
    BaseContainer* settings = GetDataInstance();
    settings->SetVector(MATERIAL_COLOR_COLOR, Vector(kDefaultGrey, kDefaultGrey, kDefaultGrey));
    settings->SetReal(MATERIAL_COLOR_BRIGHTNESS, 1);
    settings->SetLong(MATERIAL_COLOR_TEXTUREMIXING, MATERIAL_TEXTUREMIXING_NORMAL);
    settings->SetBool(MATERIAL_USE_TRANSPARENCY, 0);
    settings->SetVector(MATERIAL_TRANSPARENCY_COLOR, Vector(1, 1, 1));
    settings->SetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS, 1);
    settings->SetBool(MATERIAL_USE_SPECULAR, 0);
    settings->SetReal(MATERIAL_SPECULAR_WIDTH, kDefaultSpecularWidth);
    settings->SetReal(MATERIAL_SPECULAR_HEIGHT, kDefaultSpecularHeight);
    settings->SetBool(MATERIAL_USE_SPECULARCOLOR, 0);
    settings->SetVector(MATERIAL_SPECULARCOLOR_COLOR, Vector(1, 1, 1));
    settings->SetReal(MATERIAL_SPECULARCOLOR_BRIGHTNESS, 1);
}

// The channel is a member of the material: callers must not free it, and it lasts only as long as
// the material does.
BaseChannel* Material::GetChannel(LONG id)
{
    return id == CHANNEL_COLOR ? &color_ : nullptr;
}

C4DAtom* Material::CloneAtom() const
{
    // Goes through Material's own Alloc, so the copy has a colour channel, which the base class's
    // CloneAtom would not give it.
    Material* copy = Alloc();
    if (copy != nullptr && !CopyMaterialTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}
