// An assimp material as the host's standard material: diffuse (or PBR base)
// colour, opacity (turned back for the COLLADA writers that invert it; a
// wholly transparent material made opaque), specular colour with its
// strength and shininess, and the first diffuse texture. A texture the file names is looked for as
// model_images.h says and named by where it lies; a texture the file holds
// inside it (glb, FBX) is written out once, under a name of its own, into
// a folder the document keeps, and referred to from there.
#pragma once

#include <assimp/scene.h>

#include <string>
#include <vector>

#include "c4d_document.h"
#include "model_images.h"

namespace host {

class AssimpMaterials {
public:
    // `modelPath` names the file, whose stem starts the names of its
    // embedded textures ("BoxTextured-0.png"). They go into `imageFolder`
    // when it is given (its owner removes it); otherwise into a folder the
    // document keeps, made when the first one is written.
    AssimpMaterials(const aiScene& scene, const std::string& modelPath, BaseDocument* document,
                    const std::string& imageFolder);

    // Sets `material`'s colour channel, transparency and highlight from
    // `source`. False without memory; an embedded texture that cannot be
    // written out is counted and left out.
    bool Map(const aiMaterial& source, BaseMaterial* material);

    // Embedded textures that could not be written out.
    std::size_t TexturesNotWritten() const { return notWritten_; }
    // The materials that were wholly transparent (opacity 0), which would
    // show nothing of their meshes, imported opaque instead; by name.
    const std::vector<std::string>& MadeOpaque() const { return madeOpaque_; }

private:
    // The file an embedded texture was written to; "" when it could not be.
    float Opacity(const aiMaterial& source) const;
    std::string WrittenTexture(const aiTexture& texture, unsigned index);
    std::string ImageFile(const std::string& name);
    bool MakeFolder();

    const aiScene& scene_;
    std::string stem_;
    BaseDocument* document_;
    std::string folder_;
    ModelImages images_;
    bool invertedOpacity_;
    std::vector<std::string> madeOpaque_;
    bool folderFailed_ = false;
    std::vector<std::string> written_;  // by embedded texture index; "" not yet
    std::vector<bool> failed_;
    std::size_t notWritten_ = 0;
};

}  // namespace host
