// What OGRE's lights and cameras take of the host's light and camera
// settings (c4d_light.h, c4d_camera.h).
#pragma once

#include "c4d.h"

enum class OgreLightType { point, spot, directional };

struct OgreLight {
    OgreLightType type = OgreLightType::point;
    // The colour times the brightness, for both the diffuse and the
    // specular light: OGRE's fixed-function lighting and its shaders read
    // these, while its power scale counts only in shaders made for it.
    Vector colour{1, 1, 1};
    bool shadows = false;
    // A spot light's cone, whole angles at the apex as OGRE's are, in
    // degrees: OGRE 1.12's loader reads them in its angle unit, degrees
    // unless the application chose otherwise. Then OGRE's falloff between
    // them: 1, linear, as the host fades.
    Real innerDegrees = 0;
    Real outerDegrees = 0;
    Real spotFalloff = 1;
    // With the host's linear falloff: OGRE's attenuation, which cuts the
    // light off at the range and weakens it by 1 / (constant + linear d +
    // quadratic d^2) before: at full strength at the light, at half
    // strength half way, as the host's falloff is.
    bool attenuated = false;
    Real range = 0;
    Real constant = 1;
    Real linear = 0;
    Real quadratic = 0;
};

// The light of a light object's settings; a type OGRE does not know is a
// point light.
OgreLight OgreLightOf(const BaseContainer& settings);

struct OgreCamera {
    // The vertical field of view, which an OGRE camera keeps (its FOVy),
    // from the host's horizontal one and the frame's aspect; in degrees,
    // as OGRE's loader reads a field of view (in the code it keeps for it,
    // which 1.12 does not run) and the spot angles.
    Real verticalFovDegrees = 0;
    Real aspect = 1;
    Real nearClipping = 0;
    Real farClipping = 0;
};

OgreCamera OgreCameraOf(const BaseContainer& settings);
