// How a document material looks in one OGRE pass, read from the host's
// standard material: its colour channel (colour, brightness, image and how
// they mix) and its settings for transparency and the highlight.
#pragma once

#include "c4d.h"

// Shininess (OGRE's specular exponent) of the sharpest highlight, width 0;
// the broadest, width 1, has 0. Fixed-function OGRE takes up to this.
constexpr Real kSharpestShininess = 128;

struct MaterialLook {
    // Ambient and diffuse colour without the image, and with it.
    Vector color;
    Vector colorUnderTexture;
    // The image of the colour channel as the material names it; empty: none.
    String texture;
    // Diffuse alpha: 1 less the transparency.
    Real alpha = 1;
    bool transparent = false;
    bool hasSpecular = false;
    Vector specular;
    Real shininess = 0;
};

// The look of `material`. A material without a colour channel (not a
// standard material) looks like a new standard one. Every number is finite
// and none is negative.
MaterialLook LookOf(BaseMaterial* material);
