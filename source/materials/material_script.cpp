// Composing a material script.
#include "material_script.h"

#include "text/number_text.h"
#include "text/ogre_script_text.h"

namespace {

// Builds the script's text in memory, in the order of the materials given: the mark line, then for
// each a material with one technique, whose pass AppendPass adds to the same string. It touches no
// file, and for no materials it gives the mark line alone.
std::string Number(Real value)
{
    char text[kNumberTextCapacity];
    return std::string(text, AppendReal(text, value));
}

std::string Rgb(const Vector& color)
{
    return Number(color.x) + " " + Number(color.y) + " " + Number(color.z);
}

void AppendPass(const ScriptMaterial& material, std::string* text)
{
    const MaterialLook& look = material.look;
    const bool textured = !material.textureFile.empty();
    // Under an image this colour is a tint: normal mixing at brightness 1 gives 1 1 1, which
    // leaves the image as it is.
    const Vector& color = textured ? look.colorUnderTexture : look.color;
    *text += "\t\tpass\n\t\t{\n";
    if (material.vertexColours) {
        *text += "\t\t\tambient vertexcolour\n";
        *text += "\t\t\tdiffuse vertexcolour\n";
    } else {
        *text += "\t\t\tambient " + Rgb(color) + "\n";
        *text += "\t\t\tdiffuse " + Rgb(color) + " " + Number(look.alpha) + "\n";
    }
    if (look.hasSpecular)
        *text += "\t\t\tspecular " + Rgb(look.specular) + " 1 " + Number(look.shininess) + "\n";
    // Without depth writes, what lies behind a see-through surface still shows when it is drawn
    // later.
    if (look.transparent) {
        *text += "\t\t\tscene_blend alpha_blend\n";
        *text += "\t\t\tdepth_write off\n";
    }
    if (textured) {
        *text += "\t\t\ttexture_unit\n\t\t\t{\n";
        *text += "\t\t\t\ttexture " + ScriptWord(material.textureFile) + "\n";
        *text += "\t\t\t}\n";
    }
    *text += "\t\t}\n";
}

}  // namespace

std::string MaterialScriptText(const ScriptMaterial* materials, std::size_t count)
{
    // StartsWithMark accepts the mark only with a newline right after it.
    std::string text = std::string(kMaterialScriptMark) + "\n";
    for (std::size_t i = 0; i < count; ++i) {
        text += "\nmaterial " + ScriptWord(materials[i].name) + "\n{\n";
        text += "\ttechnique\n\t{\n";
        AppendPass(materials[i], &text);
        text += "\t}\n}\n";
    }
    return text;
}
