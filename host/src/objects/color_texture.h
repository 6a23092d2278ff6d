// Giving a material's colour channel an image, as the host's loaders and
// importers do: a bitmap shader of the material naming the file, linked as
// the channel's shader.
#pragma once

#include "c4d_material.h"

namespace host {

// False without memory; the material is then unchanged.
bool SetColorTexture(BaseMaterial* material, const Filename& file);

}  // namespace host
