// Shaders: what fills a material's channel, the bitmap shader among them.
#pragma once

#include "c4d_baselist.h"

// Shader type numbers.
constexpr LONG Xbitmap = 5833;

// Container ID of the bitmap shader's image file (a Filename, as the
// person gave it: absolute, or relative to the document's folder).
constexpr LONG BITMAPSHADER_FILENAME = 1000;

class BaseShader : public BaseList2D {
public:
    // A new shader of `type` the caller owns until a material takes it
    // (BaseMaterial::InsertShader); null on failure.
    static BaseShader* Alloc(LONG type);
    // Takes the shader off its material if it is on one, releases it and
    // sets the pointer to null; null is allowed.
    static void Free(BaseShader*& shader);

    // The next shader of the material, owned by the material.
    BaseShader* GetNext() const { return static_cast<BaseShader*>(GetNextNode()); }

protected:
    C4DAtom* CloneAtom() const override;

private:
    explicit BaseShader(LONG type) : BaseList2D(type) {}
};
