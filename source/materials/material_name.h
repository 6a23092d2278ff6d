// The material an object names: that of its first texture tag.
#pragma once

#include "c4d.h"

// The name of the material of the object's first texture tag into `name`
// (empty when the tag links no material). False, with `name` empty, when
// the object has no texture tag.
bool FindMaterialName(const BaseObject* object, String* name);
// The material of the object's first texture tag; null without a tag or
// when the tag links no material.
BaseMaterial* FindMaterial(const BaseObject* object);
