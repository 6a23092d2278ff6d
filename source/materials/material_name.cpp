// The lookup of an object's material name.
#include "material_name.h"

bool FindMaterialName(const BaseObject* object, String* name)
{
    *name = String();
    if (object->GetTag(Ttexture, 0) == nullptr)
        return false;
    // A texture tag that links no material names none.
    if (BaseMaterial* material = FindMaterial(object))
        *name = material->GetName();
    return true;
}

BaseMaterial* FindMaterial(const BaseObject* object)
{
    BaseTag* tag = object->GetTag(Ttexture, 0);
    return tag != nullptr ? static_cast<TextureTag*>(tag)->GetMaterial(0) : nullptr;
}
