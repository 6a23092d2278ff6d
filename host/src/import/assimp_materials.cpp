// Mapping assimp's materials onto the host's standard material.
//
// Under the first diffuse texture the colour either tints the image or is
// replaced by it: PBR materials (glTF's base colour) define the colour as
// the image's factor, the modelling packages' formats (FBX, COLLADA, OBJ,
// 3DS) draw the image instead of the colour.
//
// Opacity as the file's author meant it: COLLADA's <transparency> is the
// opacity (1 opaque) in its default mode, which assimp reads it as, but
// some writers put the transparency there (0 opaque), so their opaque
// parts read as wholly transparent; their files' opacity is turned back.
// A material that still comes out wholly transparent would show nothing
// of its mesh: it is made opaque, and the import's notes name it.
#include "assimp_materials.h"

#include <assimp/commonMetaData.h>
#include <assimp/material.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "files/document_path.h"
#include "files/kept_folder.h"
#include "objects/color_texture.h"

namespace host {

namespace {

// The shininess of the sharpest highlight the host's width can hold (width 0).
constexpr float kSharpestShininess = 128;
constexpr std::size_t kTgaHeaderBytes = 18;
constexpr unsigned char kTgaTrueColor = 2;
constexpr unsigned char kTgaBitsPerPixel = 32;
// Image descriptor: 8 bits of alpha, rows from the top.
constexpr unsigned char kTgaTopLeftWithAlpha = 0x28;
constexpr unsigned kTgaMostSide = 0xFFFF;
// The COLLADA writers known to put the transparency where the format wants
// the opacity, by a part of their <authoring_tool>: Autodesk's FBX COLLADA
// exporter (assimp's Collada/teapots.DAE and earthCylindrical.DAE, opaque
// at 0), Blender 2.4's Illusoft exporter (regr01.dae: walls at 0, a window
// at 0.4), and SketchUp 6 and 7 and MicroStation, which OpenCOLLADA's
// importer inverts for.
constexpr const char* kInvertingColladaWriters[] = {"FBX COLLADA exporter", "Illusoft Collada Exporter",
                                                     "Google SketchUp 6", "Google SketchUp 7.0", "MicroStation"};
// assimp's name of the format it read a COLLADA file as.
constexpr const char* kColladaFormat = "Collada";

float Component(float value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

Vector Rgb(const aiColor4D& color)
{
    return Vector(Component(color.r), Component(color.g), Component(color.b));
}

bool IsBlack(const aiColor4D& color)
{
    return Component(color.r) == 0 && Component(color.g) == 0 && Component(color.b) == 0;
}

// "../Textures\\Skin.png" as the host's file names go: '/'-separated.
std::string HostPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The file's name without folder and suffix, control characters made '_'.
std::string Stem(const std::string& path)
{
    std::string file = HostPath(path);
    file = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot != 0)
        file.resize(dot);
    for (char& c : file)
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f')
            c = '_';
    return file.empty() ? "texture" : file;
}

// A suffix from a format hint ("png", "jpg"): letters and digits only.
std::string Suffix(const aiTexture& texture)
{
    if (texture.mHeight != 0)
        return "tga";
    std::string hint = texture.achFormatHint;
    bool plain = !hint.empty() && std::all_of(hint.begin(), hint.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return plain ? hint : "bin";
}

// Raw texels as an uncompressed TGA: aiTexel is blue, green, red, alpha,
// the order TGA keeps them in.
std::string TgaBytes(const aiTexture& texture)
{
    std::string bytes(kTgaHeaderBytes, '\0');
    bytes[2] = static_cast<char>(kTgaTrueColor);
    bytes[12] = static_cast<char>(texture.mWidth & 0xFF);
    bytes[13] = static_cast<char>((texture.mWidth >> 8) & 0xFF);
    bytes[14] = static_cast<char>(texture.mHeight & 0xFF);
    bytes[15] = static_cast<char>((texture.mHeight >> 8) & 0xFF);
    bytes[16] = static_cast<char>(kTgaBitsPerPixel);
    bytes[17] = static_cast<char>(kTgaTopLeftWithAlpha);
    const std::size_t texels = static_cast<std::size_t>(texture.mWidth) * texture.mHeight;
    bytes.append(reinterpret_cast<const char*>(texture.pcData), texels * sizeof(aiTexel));
    return bytes;
}

std::string MetaText(const aiScene& scene, const char* key)
{
    aiString text;
    if (scene.mMetaData == nullptr || !scene.mMetaData->Get(key, text))
        return {};
    return text.C_Str();
}

// A COLLADA file from a writer that puts the transparency in the opacity's place.
bool WritesTransparencyInverted(const aiScene& scene)
{
    if (MetaText(scene, AI_METADATA_SOURCE_FORMAT).find(kColladaFormat) == std::string::npos)
        return false;
    const std::string writer = MetaText(scene, AI_METADATA_SOURCE_GENERATOR);
    return std::any_of(std::begin(kInvertingColladaWriters), std::end(kInvertingColladaWriters),
                       [&](const char* known) { return writer.find(known) != std::string::npos; });
}

}  // namespace

AssimpMaterials::AssimpMaterials(const aiScene& scene, const std::string& modelPath, BaseDocument* document,
                                 const std::string& imageFolder)
    : scene_(scene), stem_(Stem(modelPath)), document_(document), folder_(imageFolder),
      images_(DocumentPathOf(modelPath).GetString().Utf8()), invertedOpacity_(WritesTransparencyInverted(scene)),
      written_(scene.mNumTextures), failed_(scene.mNumTextures, false)
{
}

// The file's opacity as its author meant it: 1 where it gives none, turned
// back for a writer that inverts it.
float AssimpMaterials::Opacity(const aiMaterial& source) const
{
    float opacity = 1;
    if (source.Get(AI_MATKEY_OPACITY, opacity) != AI_SUCCESS || !std::isfinite(opacity))
        return 1;
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    return invertedOpacity_ ? 1 - opacity : opacity;
}

bool AssimpMaterials::Map(const aiMaterial& source, BaseMaterial* material)
{
    BaseContainer* settings = material->GetDataInstance();
    aiColor4D color;
    const bool pbr = source.Get(AI_MATKEY_BASE_COLOR, color) == AI_SUCCESS;
    if (pbr || source.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS) {
        settings->SetVector(MATERIAL_COLOR_COLOR, Rgb(color));
        settings->SetReal(MATERIAL_COLOR_BRIGHTNESS, 1);
    }
    const float opacity = Opacity(source);
    if (opacity <= 0)
        madeOpaque_.push_back(material->GetName().Utf8());
    else if (opacity < 1) {
        settings->SetBool(MATERIAL_USE_TRANSPARENCY, 1);
        settings->SetVector(MATERIAL_TRANSPARENCY_COLOR, Vector(1, 1, 1));
        settings->SetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS, 1 - opacity);
    }
    if (source.Get(AI_MATKEY_COLOR_SPECULAR, color) == AI_SUCCESS && !IsBlack(color)) {
        float shininess = 0;
        float strength = 1;
        source.Get(AI_MATKEY_SHININESS, shininess);
        source.Get(AI_MATKEY_SHININESS_STRENGTH, strength);
        settings->SetBool(MATERIAL_USE_SPECULAR, 1);
        const float sharpness = std::min(Component(shininess), kSharpestShininess) / kSharpestShininess;
        settings->SetReal(MATERIAL_SPECULAR_WIDTH, 1 - sharpness);
        settings->SetReal(MATERIAL_SPECULAR_HEIGHT, Component(strength));
        settings->SetBool(MATERIAL_USE_SPECULARCOLOR, 1);
        settings->SetVector(MATERIAL_SPECULARCOLOR_COLOR, Rgb(color));
        settings->SetReal(MATERIAL_SPECULARCOLOR_BRIGHTNESS, 1);
    }

    aiString path;
    if (source.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS || path.length == 0)
        return true;
    std::string file = HostPath(path.C_Str());
    if (const aiTexture* embedded = scene_.GetEmbeddedTexture(path.C_Str())) {
        aiTexture* const* first = scene_.mTextures;
        const auto index = static_cast<unsigned>(std::find(first, first + scene_.mNumTextures, embedded) - first);
        file = WrittenTexture(*embedded, index);
        if (file.empty())
            return true;
    } else {
        file = ImageFile(file);
    }
    settings->SetLong(MATERIAL_COLOR_TEXTUREMIXING,
                      pbr ? MATERIAL_TEXTUREMIXING_MULTIPLY : MATERIAL_TEXTUREMIXING_NORMAL);
    return SetColorTexture(material, Filename(String::FromUtf8(file)));
}

// The image the model names, where it lies; one that is nowhere to be
// found goes by its base name, which the document's folder does not hold
// either, so that the export names it as missing and never looks for it
// elsewhere (above the model's folder, at another machine's path).
std::string AssimpMaterials::ImageFile(const std::string& name)
{
    const std::string found = images_.Find(name);
    if (!found.empty())
        return found;
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string AssimpMaterials::WrittenTexture(const aiTexture& texture, unsigned index)
{
    if (index >= written_.size())
        return {};
    if (!written_[index].empty() || failed_[index])
        return written_[index];
    const std::string name = stem_ + "-" + std::to_string(index) + "." + Suffix(texture);
    // Compressed data (mHeight 0) is a whole image file of mWidth bytes.
    std::string raw;
    std::string_view bytes(reinterpret_cast<const char*>(texture.pcData), texture.mWidth);
    const bool encodable = texture.pcData != nullptr &&
                           (texture.mHeight == 0 || (texture.mWidth <= kTgaMostSide && texture.mHeight <= kTgaMostSide));
    if (texture.mHeight != 0 && encodable) {
        raw = TgaBytes(texture);
        bytes = raw;
    }
    std::string problem;
    if (!encodable || !MakeFolder() || !WriteKeptFile(folder_, name, bytes, &problem)) {
        failed_[index] = true;
        ++notWritten_;
        return {};
    }
    written_[index] = folder_ + "/" + name;
    return written_[index];
}

bool AssimpMaterials::MakeFolder()
{
    if (!folder_.empty())
        return true;
    if (folderFailed_)
        return false;
    std::string problem;
    folder_ = MakeKeptFolder(&problem);
    folderFailed_ = folder_.empty();
    if (!folderFailed_)
        document_->KeepFolder(folder_);
    return !folderFailed_;
}

}  // namespace host
