// Making a mesh file's plan: its bone tree first, which the collector needs
// for the rigid parts' bone numbers, then the submeshes and their groups.
#include "mesh_file_plan.h"

bool MeshFilePlan::Make(BaseObject* object, bool withBones, bool byMaterial)
{
    if (withBones) {
        bones.reset(new (std::nothrow) Skeleton(object));
        if (bones == nullptr || !bones->IsComplete())
            return false;
    }
    return CollectSubmeshes(object, bones.get(), &sources) && groups.Build(sources, byMaterial);
}
