// Materials imported through assimp from the assimp test models: colours,
// opacity, highlights and the first diffuse texture, an image the file
// holds inside it written out into the folder the document keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "document_files.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;

// This is a macro and not a function because GTEST_SKIP returns from the function it stands in, so
// it has to expand in the test body itself. It also declares the variable in the caller's scope,
// which the rest of the test then uses as the path.
#define REQUIRE_MODEL(var, relative)                                \
    const std::string var = testing_support::AssimpTestModel(relative); \
    if (var.empty())                                                    \
        GTEST_SKIP() << relative << " is not installed";

// Loads with default options and fails the test if the notes mention a texture. The expectations
// are not fatal, so after a failed load a null document still comes back; callers must assert on
// it before they dereference it.
host::DocumentPtr Import(const std::string& path)
{
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions(), &error, &notes);
    EXPECT_TRUE(document) << error;
    EXPECT_EQ(notes.find("texture"), std::string::npos) << notes;
    return document;
}

// The folder is resolved through realpath so that symbolic links and relative parts don't upset
// the comparison with the document's own paths. The path must hold a slash: without one, substr
// gets npos and keeps the whole name.
std::string FolderOf(const std::string& path)
{
    // Given a null buffer, realpath allocates the result, which is released below once it has been
    // copied. On failure it returns null; the folder is then empty and the free does nothing.
    char* real = realpath(path.substr(0, path.rfind('/')).c_str(), nullptr);
    std::string folder = real != nullptr ? real : "";
    std::free(real);
    return folder;
}

// What the document holds of one material.
struct Look {
    Vector color;
    LONG mix = 0;
    std::string texture;
    bool transparent = false;
    Real transparency = 0;
    bool specular = false;
    Vector specularColor;
    Real width = 0, height = 0;
};

// The colour, mix mode and texture come from the colour channel's container, the transparency and
// highlight from the material's own. If no material has the name, the failure is recorded and a
// Look with its defaults returned, so the caller's further expectations run without a null
// dereference.
Look LookOf(BaseDocument& document, const char* name)
{
    Look look;
    BaseMaterial* material = document.FindMaterial(String(name));
    EXPECT_NE(material, nullptr) << name;
    if (material == nullptr)
        return look;
    BaseContainer channel = material->GetChannel(CHANNEL_COLOR)->GetData();
    look.color = channel.GetVector(BASECHANNEL_COLOR_EX);
    look.mix = channel.GetLong(BASECHANNEL_MIXMODE_EX);
    look.texture = channel.GetString(BASECHANNEL_TEXTURE).Utf8();
    const BaseContainer* settings = material->GetDataInstance();
    look.transparent = settings->GetBool(MATERIAL_USE_TRANSPARENCY);
    look.transparency = settings->GetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS);
    look.specular = settings->GetBool(MATERIAL_USE_SPECULAR);
    look.specularColor = settings->GetVector(MATERIAL_SPECULARCOLOR_COLOR);
    look.width = settings->GetReal(MATERIAL_SPECULAR_WIDTH);
    look.height = settings->GetReal(MATERIAL_SPECULAR_HEIGHT);
    return look;
}

void ExpectColor(const Vector& actual, Real r, Real g, Real b)
{
    EXPECT_NEAR(actual.x, r, 1e-6f);
    EXPECT_NEAR(actual.y, g, 1e-6f);
    EXPECT_NEAR(actual.z, b, 1e-6f);
}

TEST(AssimpMaterials, AGlbsImageIsWrittenOutIntoTheDocumentsFolderOnce)
{
    REQUIRE_MODEL(path, "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb");
    REQUIRE_MODEL(separate, "glTF2/BoxTextured-glTF/CesiumLogoFlat.png");
    host::DocumentPtr document = Import(path);
    ASSERT_TRUE(document);
    const std::string kept = document->GetKeptFolder();
    ASSERT_FALSE(kept.empty());

    Look look = LookOf(*document, "Texture");
    EXPECT_EQ(look.texture, kept + "/BoxTextured-0.png");
    EXPECT_EQ(look.mix, MATERIAL_TEXTUREMIXING_MULTIPLY);  // glTF's base colour tints its image
    ExpectColor(look.color, 1, 1, 1);
    EXPECT_FALSE(look.transparent);
    EXPECT_FALSE(look.specular);
    // The glTF variant of the same model ships this image as a separate file, which serves as the
    // reference. Equal bytes show that the embedded image was copied out as it is and not encoded
    // anew.
    EXPECT_EQ(ReadFile(look.texture), ReadFile(separate));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kept))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(document->GetDocumentPath().GetString().Utf8(), FolderOf(path));

    // Releasing the document must take its kept folder with it, so stat has to fail afterwards.
    // The folder's name was copied into a string earlier and outlives the document.
    document.reset();
    struct stat info {};
    EXPECT_NE(stat(kept.c_str(), &info), 0);
}

// Each named where it lies: "./duckCM.tga" is the duck's folder's duckCM.tga.
TEST(AssimpMaterials, ImagesBesideTheFileAreNamedWhereTheyLie)
{
    REQUIRE_MODEL(gltf, "glTF2/BoxTextured-glTF/BoxTextured.gltf");
    REQUIRE_MODEL(duck, "Collada/duck.dae");
    REQUIRE_MODEL(truck, "glTF/CesiumMilkTruck/CesiumMilkTruck.gltf");
    struct Case {
        std::string path;
        const char* material;
        std::string texture;
    };
    for (const Case& c : {Case{gltf, "Texture", "CesiumLogoFlat.png"}, Case{duck, "blinn3", "duckCM.tga"},
                          Case{truck, "Effect-truck", "CesiumMilkTruck.png"}}) {
        host::DocumentPtr document = Import(c.path);
        ASSERT_TRUE(document);
        // These models refer to image files on disk, so nothing needs writing out and the document
        // has no kept folder.
        EXPECT_TRUE(document->GetKeptFolder().empty()) << c.path;
        Look look = LookOf(*document, c.material);
        EXPECT_EQ(look.texture, FolderOf(c.path) + "/" + c.texture);
        Filename found;
        // An equal string is not enough: the host's own texture lookup, starting from the
        // document's path, must find the image too.
        EXPECT_TRUE(GenerateTexturePath(document->GetDocumentPath(), Filename(look.texture.c_str()), &found))
            << c.path;
    }
}

TEST(AssimpMaterials, ColourOpacityAndHighlightAreTheFiles)
{
    REQUIRE_MODEL(phong, "FBX/phong_cube.fbx");
    host::DocumentPtr document = Import(phong);
    ASSERT_TRUE(document);
    Look look = LookOf(*document, "phong1");
    ExpectColor(look.color, 0.5f, 0.25f, 0.25f);
    EXPECT_TRUE(look.texture.empty());
    EXPECT_TRUE(look.transparent);
    EXPECT_FLOAT_EQ(look.transparency, 0.5f);
    EXPECT_TRUE(look.specular);
    ExpectColor(look.specularColor, 0.25f, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(look.height, 0.5f);            // the shininess strength
    // The width falls as the shininess grows, on a scale of 128: 1 - 10 / 128 = 0.921875.
    EXPECT_FLOAT_EQ(look.width, 1 - 10.0f / 128);  // shininess 10

    REQUIRE_MODEL(duck, "Collada/duck.dae");
    document = Import(duck);
    ASSERT_TRUE(document);
    look = LookOf(*document, "blinn3");
    EXPECT_FALSE(look.specular);  // a black highlight is none
    EXPECT_EQ(look.mix, MATERIAL_TEXTUREMIXING_NORMAL);  // COLLADA draws the image instead of the colour
}

// COLLADA's <transparency> is the opacity in its default mode, as assimp
// reads it. The writers known to put the transparency there instead get it
// turned back: the teapots and regr01's walls (0 in the file) stand opaque,
// regr01's window (0.4) is 40 % transparent. A material that still comes
// out wholly transparent, here an OBJ's "d 0", would show nothing: it is
// made opaque, which the import's notes say.
TEST(AssimpMaterials, OpacityIsAsTheFilesWriterMeantIt)
{
    // If either model is absent the whole test is skipped, the OBJ case written below included.
    REQUIRE_MODEL(teapots, "Collada/teapots.DAE");
    REQUIRE_MODEL(house, "Collada/regr01.dae");
    testing_support::TempDir folder;
    testing_support::WriteFile(folder / "ghost.obj", "mtllib ghost.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                                     "usemtl Ghost\nf 1 2 3\n");
    testing_support::WriteFile(folder / "ghost.mtl", "newmtl Ghost\nKd 1 0 0\nd 0\n");
    const struct {
        std::string path;
        const char* material;
        bool transparent;
        Real transparency;  // where transparent
        std::string notes;
    } cases[] = {
        {teapots, "_01___Default", false, 0, ""},
        {teapots, "_07___Default", false, 0, ""},
        {teapots, "_08___Default", false, 0, ""},
        {house, "Mur", false, 0, ""},
        {house, "Vindue", true, 0.4f, ""},
        {folder / "ghost.obj", "Ghost", false, 0,
         folder / "ghost.obj" + ": 1 material is wholly transparent, which would show nothing, and imported opaque "
                                "(Ghost)"},
    };
    // LoadDocument is called directly here because the notes are compared whole. An empty string
    // in a case therefore demands that the import reports nothing at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        std::string error, notes;
        host::DocumentPtr document = host::LoadDocument(c.path, host::ImportOptions(), &error, &notes);
        ASSERT_TRUE(document) << error;
        EXPECT_EQ(notes, c.notes);
        Look look = LookOf(*document, c.material);
        EXPECT_EQ(look.transparent, c.transparent);
        // The transparency is compared just for materials that use it; the 0 in the opaque cases
        // is a filler and is not checked.
        if (c.transparent) {
            EXPECT_NEAR(look.transparency, c.transparency, 1e-6f);
        }
    }
}

TEST(AssimpMaterials, RawTexelsAreWrittenOutAsATgaImage)
{
    REQUIRE_MODEL(path, "MDL/MDL (HL1)/chrome_sphere.mdl");
    host::DocumentPtr document = Import(path);
    ASSERT_TRUE(document);
    ASSERT_NE(document->GetFirstMaterial(), nullptr);
    const std::string texture =
        document->GetFirstMaterial()->GetChannel(CHANNEL_COLOR)->GetData().GetString(BASECHANNEL_TEXTURE).Utf8();
    EXPECT_EQ(texture, document->GetKeptFolder() + "/chrome_sphere-0.tga");
    const std::string bytes = ReadFile(texture);
    // The expected size is 18 + 64 * 64 * 4 = 16402 bytes, a bare header followed by the texels.
    // The assertion on it is fatal, which also keeps the header indexing below within the string.
    constexpr std::size_t kHeader = 18, kSide = 64, kTexel = 4;
    ASSERT_EQ(bytes.size(), kHeader + kSide * kSide * kTexel);
    // TGA stores width and height as two bytes, low byte first. A side of 64 fits in the low byte,
    // so bytes 12 and 14 are enough to read them.
    EXPECT_EQ(bytes[2], 2);    // true colour, uncompressed
    EXPECT_EQ(bytes[12], 64);  // width
    EXPECT_EQ(bytes[14], 64);  // height
    EXPECT_EQ(bytes[16], 32);  // bits per texel
}

}  // namespace
