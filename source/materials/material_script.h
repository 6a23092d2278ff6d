// The text of an OGRE material script: its first line, which marks the
// scripts this exporter writes, and one material per entry, each a
// technique with one pass (ambient, diffuse, specular when the material has
// a highlight, alpha blending when it is transparent, a texture unit when
// its image is there). With vertex colours the pass takes its ambient and
// diffuse colour from the vertices, as OGRE's fixed function draws them.
#pragma once

#include <cstddef>
#include <string>

#include "material_look.h"

// The first line of every script the exporter writes; a script that does
// not start with it is someone else's and is never replaced.
constexpr char kMaterialScriptMark[] = "// Written by Umbrix. A new export replaces this file.";

struct ScriptMaterial {
    std::string name;         // as OGRE names the material (OgreMaterialName), UTF-8
    MaterialLook look;
    std::string textureFile;  // the image beside the script; empty: no texture unit
    bool vertexColours = false;  // the pass's colour is the vertices' own
};

std::string MaterialScriptText(const ScriptMaterial* materials, std::size_t count);
