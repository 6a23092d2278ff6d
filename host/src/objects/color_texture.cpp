// A material's colour channel given an image.
#include "color_texture.h"

namespace host {

bool SetColorTexture(BaseMaterial* material, const Filename& file)
{
    BaseShader* shader = BaseShader::Alloc(Xbitmap);
    if (shader == nullptr)
        return false;
    shader->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, file);
    material->InsertShader(shader);
    material->GetDataInstance()->SetLink(MATERIAL_COLOR_SHADER, shader);
    return true;
}

}  // namespace host
