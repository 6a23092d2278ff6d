// Materials of the host: what a scene's material fields become in the
// standard material's settings and colour channel, copies that keep their
// own shader, and the demo document's textured skin in the folder it keeps.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "c4d.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

using testing_support::SceneFromJson;

// Compares within a few float steps, since decimals such as 0.1 have no exact binary form. A
// mismatch in one component does not stop the check of the others.
void ExpectColor(const Vector& actual, Real r, Real g, Real b)
{
    EXPECT_FLOAT_EQ(actual.x, r);
    EXPECT_FLOAT_EQ(actual.y, g);
    EXPECT_FLOAT_EQ(actual.z, b);
}

// Follows the material list in link order, counting the index down: index 2 takes two GetNext
// steps and gives "Glass". Null when the list ends before the index reaches zero.
BaseMaterial* MaterialAt(BaseDocument& document, int index)
{
    BaseMaterial* material = document.GetFirstMaterial();
    for (; material != nullptr && index > 0; --index)
        material = material->GetNext();
    return material;
}

// A path that does not exist gives false just like one that is a plain file, so false also serves
// as proof that a folder is gone.
bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The order matters, as the tests pick materials by position: 0 leaves every setting out, 1 fills
// the colour channel, 2 sets transparency and a full specular, 3 has an empty specular object.
const char* const kMaterials = R"({"materials": [
  {"name": "Plain"},
  {"name": "Painted", "color": [0.1, 0.2, 0.3], "brightness": 0.5,
   "texture": "tex/paint.png", "mix": "multiply"},
  {"name": "Glass", "transparency": 0.75, "specular": {"color": [1, 0.9, 0.8], "width": 0.1, "height": 2}},
  {"name": "Shiny", "specular": {}}
]})";

TEST(Materials, SceneFieldsArriveInTheSettingsAndTheColourChannel)
{
    host::DocumentPtr document = SceneFromJson(kMaterials);
    ASSERT_TRUE(document);

    BaseMaterial* plain = MaterialAt(*document, 0);
    ASSERT_EQ(plain->GetType(), Mmaterial);
    BaseChannel* color = plain->GetChannel(CHANNEL_COLOR);
    ASSERT_NE(color, nullptr);
    BaseContainer data = color->GetData();
    // "Plain" gives only a name, so these are the defaults: grey 0.8 at full brightness, normal
    // mixing, no texture and no shader.
    ExpectColor(data.GetVector(BASECHANNEL_COLOR_EX), 0.8f, 0.8f, 0.8f);
    EXPECT_FLOAT_EQ(data.GetReal(BASECHANNEL_BRIGHTNESS_EX), 1);
    EXPECT_EQ(data.GetLong(BASECHANNEL_MIXMODE_EX), MATERIAL_TEXTUREMIXING_NORMAL);
    EXPECT_EQ(data.GetString(BASECHANNEL_TEXTURE), String());
    EXPECT_EQ(color->GetShader(), nullptr);
    EXPECT_FALSE(plain->GetDataInstance()->GetBool(MATERIAL_USE_TRANSPARENCY));
    EXPECT_FALSE(plain->GetDataInstance()->GetBool(MATERIAL_USE_SPECULAR));
    EXPECT_EQ(plain->GetChannel(CHANNEL_COLOR + 1), nullptr);

    BaseMaterial* painted = MaterialAt(*document, 1);
    data = painted->GetChannel(CHANNEL_COLOR)->GetData();
    ExpectColor(data.GetVector(BASECHANNEL_COLOR_EX), 0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(data.GetReal(BASECHANNEL_BRIGHTNESS_EX), 0.5f);
    EXPECT_EQ(data.GetLong(BASECHANNEL_MIXMODE_EX), MATERIAL_TEXTUREMIXING_MULTIPLY);
    EXPECT_EQ(data.GetString(BASECHANNEL_TEXTURE), String("tex/paint.png"));
    // The texture name also has to produce a bitmap shader. The channel must link the very object
    // in the material's own shader list, not a second one.
    BaseShader* shader = painted->GetChannel(CHANNEL_COLOR)->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->GetType(), Xbitmap);
    EXPECT_EQ(shader, painted->GetFirstShader());

    const BaseContainer* glass = MaterialAt(*document, 2)->GetDataInstance();
    EXPECT_TRUE(glass->GetBool(MATERIAL_USE_TRANSPARENCY));
    // The single number 0.75 goes into the brightness, while the transparency colour stays white.
    ExpectColor(glass->GetVector(MATERIAL_TRANSPARENCY_COLOR), 1, 1, 1);
    EXPECT_FLOAT_EQ(glass->GetReal(MATERIAL_TRANSPARENCY_BRIGHTNESS), 0.75f);
    EXPECT_TRUE(glass->GetBool(MATERIAL_USE_SPECULAR));
    EXPECT_FLOAT_EQ(glass->GetReal(MATERIAL_SPECULAR_WIDTH), 0.1f);
    EXPECT_FLOAT_EQ(glass->GetReal(MATERIAL_SPECULAR_HEIGHT), 2);
    EXPECT_TRUE(glass->GetBool(MATERIAL_USE_SPECULARCOLOR));
    ExpectColor(glass->GetVector(MATERIAL_SPECULARCOLOR_COLOR), 1, 0.9f, 0.8f);
    EXPECT_FLOAT_EQ(glass->GetReal(MATERIAL_SPECULARCOLOR_BRIGHTNESS), 1);

    // The empty object alone switches specular on, with width 0.5 and height 0.8 filled in. The
    // specular colour stays off because none was given, unlike in "Glass".
    const BaseContainer* shiny = MaterialAt(*document, 3)->GetDataInstance();
    EXPECT_TRUE(shiny->GetBool(MATERIAL_USE_SPECULAR));
    EXPECT_FLOAT_EQ(shiny->GetReal(MATERIAL_SPECULAR_WIDTH), 0.5f);
    EXPECT_FLOAT_EQ(shiny->GetReal(MATERIAL_SPECULAR_HEIGHT), 0.8f);
    EXPECT_FALSE(shiny->GetBool(MATERIAL_USE_SPECULARCOLOR));
}

TEST(Materials, ACopyLinksItsOwnShaderAndATakenOffShaderIsNone)
{
    host::DocumentPtr document = SceneFromJson(kMaterials);
    ASSERT_TRUE(document);
    BaseMaterial* painted = MaterialAt(*document, 1);
    auto* copy = static_cast<BaseMaterial*>(painted->GetClone(0, nullptr));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetType(), Mmaterial);
    BaseShader* copied = copy->GetChannel(CHANNEL_COLOR)->GetShader();
    ASSERT_NE(copied, nullptr);
    // A clone that merely copied the link would still point at the original's shader.
    EXPECT_NE(copied, painted->GetFirstShader());
    EXPECT_EQ(copied, copy->GetFirstShader());
    EXPECT_EQ(copy->GetChannel(CHANNEL_COLOR)->GetData().GetString(BASECHANNEL_TEXTURE), String("tex/paint.png"));
    // The clone was never inserted into the document, so the test has to free it.
    BaseMaterial::Free(copy);

    // Freed while the channel still links it: afterwards the channel must give null instead of the
    // dead pointer, and its texture name must read as empty too.
    BaseShader* shader = painted->GetFirstShader();
    BaseShader::Free(shader);
    EXPECT_EQ(painted->GetChannel(CHANNEL_COLOR)->GetShader(), nullptr);
    EXPECT_EQ(painted->GetChannel(CHANNEL_COLOR)->GetData().GetString(BASECHANNEL_TEXTURE), String());
}

TEST(Materials, ASceneFilesFolderIsItsDocumentsFolder)
{
    testing_support::TempDir folder;
    testing_support::WriteFile(folder / "scene.json", R"({"materials": [{"texture": "skin.png"}]})");
    std::string error;
    host::DocumentPtr document = host::LoadSceneFile(folder / "scene.json", &error);
    ASSERT_TRUE(document) << error;
    // The document's folder is expected as an absolute path with links resolved. With a null
    // buffer realpath allocates the result, hence the free below.
    char* real = realpath(folder.Path().c_str(), nullptr);
    EXPECT_EQ(document->GetDocumentPath().GetString(), String(real));
    std::free(real);
    // A scene read from text has no file behind it, so its folder is empty.
    EXPECT_EQ(SceneFromJson("{}")->GetDocumentPath().GetString(), String());
}

TEST(Materials, TheDemoSkinsImageLiesInTheFolderTheDocumentKeeps)
{
    host::DocumentPtr document = host::MakeDemoDocument();
    ASSERT_TRUE(document);
    // Held as a separate string, because the path is still needed after the document is gone.
    const std::string kept = document->GetKeptFolder();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(document->GetDocumentPath().GetString(), String::FromUtf8(kept));

    BaseMaterial* skin = document->FindMaterial(String("Skin"));
    ASSERT_NE(skin, nullptr);
    String texture = skin->GetChannel(CHANNEL_COLOR)->GetData().GetString(BASECHANNEL_TEXTURE);
    Filename found;
    // The material stores a name that is looked up from the document's folder; the file found must
    // match the example image byte for byte.
    ASSERT_TRUE(GenerateTexturePath(document->GetDocumentPath(), Filename(texture), &found));
    EXPECT_EQ(testing_support::ReadFile(found.GetString().Utf8()),
              testing_support::ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/" + texture.Utf8()));

    // Releasing the document must also remove the folder it kept.
    document.reset();
    EXPECT_FALSE(IsDirectory(kept));
}

}  // namespace
