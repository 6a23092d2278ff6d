// The collector of an exported object's submeshes: one depth-first walk of
// everything below the object, with each polygon object's rest placement
// and rigid bone found on the way up to the exported object.
#include "submesh_sources.h"

#include "command/exportable.h"

namespace {

LONG RigidBone(const BaseObject* exported, const BaseObject* object, const Skeleton* bones)
{
    if (bones == nullptr)
        return -1;
    for (const BaseObject* up = object->GetUp(); up != exported && up != nullptr; up = up->GetUp())
        if (up->GetType() == Obone)
            return bones->NumberOf(up);
    return -1;
}

SubmeshSource SourceBelow(BaseObject* exported, BaseObject* object, const Skeleton* bones)
{
    SubmeshSource source{object, RestPlacementBelow(exported, object), false, RigidBone(exported, object, bones)};
    // At the exported object's own place the points need no change, and
    // keep the very bytes they had.
    source.placed = source.placement != Matrix();
    return source;
}

}  // namespace

Matrix RestPlacementBelow(const BaseObject* above, const BaseObject* object)
{
    Matrix product = object->GetStaticMl();
    for (const BaseObject* up = object->GetUp(); up != above && up != nullptr; up = up->GetUp())
        product = up->GetStaticMl() * product;
    return product;
}

bool CollectSubmeshes(BaseObject* exported, const Skeleton* bones, SubmeshSources* sources)
{
    if (GivesSubmesh(exported) && !sources->Append(SubmeshSource{exported, Matrix(), false, -1}))
        return false;
    return ForEachBelow(exported, [&](BaseObject* below) {
        return !GivesSubmesh(below) || sources->Append(SourceBelow(exported, below, bones));
    });
}
