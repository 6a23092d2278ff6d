// A document material that a mesh file's submesh names, as the material
// scripts take it: with whether that submesh's vertices carry colours,
// which the material's pass then takes.
#pragma once

#include "c4d.h"

struct MeshMaterial {
    BaseMaterial* material;
    bool vertexColours;
};
