// The lookup of an object's material name.
#include "material_name.h"

bool FindMaterialName(const BaseObject* object, String* name)
{
    *name = String();
    BaseTag* tag = object->GetTag(Ttexture, 0);
    if (tag == nullptr)
        return false;
    // A texture tag that links no material names none.
    BaseMaterial* material = static_cast<TextureTag*>(tag)->GetMaterial(0);
    if (material != nullptr)
        *name = material->GetName();
    return true;
}
