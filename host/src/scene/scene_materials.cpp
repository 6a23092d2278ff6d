// Reading a document's materials from a scene file. A texture becomes the
// colour channel's bitmap shader, naming its file as the scene gives it
// (the document's folder resolves a relative name).
#include "scene_materials.h"

#include "objects/color_texture.h"

namespace host::scene {

namespace {

// Turns the name into the host's number through kMixModes, by exact comparison. *mode is written
// on a match alone; the names in the error text must follow the table by hand.
bool ReadMix(SceneReader& reader, json::value& value, LONG* mode)
{
    std::string name;
    if (!reader.ReadString(value, &name))
        return false;
    for (const TypeName& known : kMixModes) {
        if (known.name == name) {
            *mode = known.type;
            return true;
        }
    }
    return reader.Fail("mix must be \"normal\" or \"multiply\", found \"" + name + "\"");
}

// The presence of the object is what switches the highlight on: "specular": {} enables it and
// leaves width, height and colour at the material's defaults.
bool ReadSpecular(SceneReader& reader, json::value& value, BaseContainer* settings)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    // A named constant because the upper limit is passed by address; the height below passes null
    // and has a lower limit only.
    constexpr double kFullWidth = 1;
    settings->SetBool(MATERIAL_USE_SPECULAR, 1);
    return reader.ForEachField(object, kSpecularFields, [&](std::size_t field, json::value& entry) {
        Real number = 0;
        switch (field) {
        case specularColor: {
            Vector color;
            if (!reader.ReadColor(entry, &color))
                return false;
            // The colour has a switch of its own beside the highlight's. Its brightness is set to
            // 1 so that the colour counts as the scene gives it, not scaled by an earlier value.
            settings->SetBool(MATERIAL_USE_SPECULARCOLOR, 1);
            settings->SetVector(MATERIAL_SPECULARCOLOR_COLOR, color);
            settings->SetReal(MATERIAL_SPECULARCOLOR_BRIGHTNESS, 1);
            return true;
        }
        case specularWidth:
            if (!reader.ReadRealIn(entry, 0, &kFullWidth, &number))
                return false;
            settings->SetReal(MATERIAL_SPECULAR_WIDTH, number);
            return true;
        // The height, the remaining field: 0 or more, and it may exceed 1.
        default:
            if (!reader.ReadRealIn(entry, 0, nullptr, &number))
                return false;
            settings->SetReal(MATERIAL_SPECULAR_HEIGHT, number);
            return true;
        }
    });
}

// Reads one material. It exists as a class so that ReadField can tell Read, through hasTexture_,
// that a texture was given; use a new one for each material, as the flag is not reset.
class MaterialReader {
public:
    MaterialReader(SceneReader& reader, BaseMaterial* material)
        : reader_(reader), material_(material), settings_(material->GetDataInstance())
    {
    }

    // Stores the fields one by one through ReadField, then checks the one rule between them, which
    // has to wait because "mix" may come before "texture".
    bool Read(json::object& object)
    {
        bool hasMix = false;
        bool ok = reader_.ForEachField(object, kMaterialFields, [&](std::size_t field, json::value& entry) {
            // Once set it stays set, whatever fields follow.
            hasMix = hasMix || field == materialMix;
            return ReadField(field, entry);
        });
        if (!ok)
            return false;
        // The mixing mode is already in the settings here, but the refusal makes the whole load
        // fail, so it has no effect.
        if (hasMix && !hasTexture_) {
            PathScope scope(reader_.Path(), kMaterialFields[materialMix]);
            return reader_.Fail("mix needs a texture");
        }
        return true;
    }

private:
    // The locals are scratch for whichever case runs. In each case the value is read and checked
    // first and stored afterwards, so a refused value does not reach the material.
    bool ReadField(std::size_t field, json::value& entry)
    {
        constexpr double kFullyTransparent = 1;
        Vector color;
        Real number = 0;
        LONG mode = 0;
        std::string text;
        switch (field) {
        case materialName:
            if (!reader_.ReadString(entry, &text))
                return false;
            material_->SetName(String::FromUtf8(std::move(text)));
            return true;
        case materialColor:
            if (!reader_.ReadColor(entry, &color))
                return false;
            settings_->SetVector(MATERIAL_COLOR_COLOR, color);
            return true;
        case materialBrightness:
            if (!reader_.ReadRealIn(entry, 0, nullptr, &number))
                return false;
            settings_->SetReal(MATERIAL_COLOR_BRIGHTNESS, number);
            return true;
        case materialTexture:
            if (!reader_.ReadString(entry, &text))
                return false;
            // An empty name is refused here, before a shader would be made for a file that has no
            // name.
            if (text.empty())
                return reader_.Fail("a texture names a file");
            hasTexture_ = true;
            return SetColorTexture(material_, Filename(String::FromUtf8(text))) || reader_.Fail("out of memory");
        case materialMix:
            if (!ReadMix(reader_, entry, &mode))
                return false;
            settings_->SetLong(MATERIAL_COLOR_TEXTUREMIXING, mode);
            return true;
        case materialTransparency:
            if (!reader_.ReadRealIn(entry, 0, &kFullyTransparent, &number))
                return false;
            // The amount is a white colour times a brightness: 0.25 gives (1, 1, 1) at 0.25. The
            // channel is switched on even for 0, since it is the field's presence that counts.
            settings_->SetBool(MATERIAL_USE_TRANSPARENCY, 1);
            settings_->SetVector(MATERIAL_TRANSPARENCY_COLOR, Vector(1, 1, 1));
            settings_->SetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS, number);
            return true;
        // "specular", the remaining field, an object with fields of its own.
        default:
            return ReadSpecular(reader_, entry, settings_);
        }
    }

    SceneReader& reader_;
    BaseMaterial* material_;
    // Points to the data of material_, so writes through it change the material directly.
    BaseContainer* settings_;
    // Set by the "texture" case and read by Read after the loop.
    bool hasTexture_ = false;
};

}  // namespace

// Inserts the material before reading its fields, so on failure it stays in the document half
// filled. The loader discards that document.
bool ReadMaterial(SceneReader& reader, json::value& value, BaseDocument* document)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    BaseMaterial* material = Material::Alloc();
    if (!material)
        return reader.Fail("out of memory");
    document->InsertMaterial(material);
    return MaterialReader(reader, material).Read(object);
}

}  // namespace host::scene
