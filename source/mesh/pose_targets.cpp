// Listing a polygon object's pose morph targets.
#include "pose_targets.h"

// Appends after whatever the list already holds; a failed append stops the walk at once and leaves
// the targets listed so far in place.
bool ListPoseTargets(const BaseObject* object, PoseTargetRefs* targets)
{
    for (const BaseTag* tag = object->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() != Tposemorph)
            continue;
        const auto* poses = static_cast<const CAPoseMorphTag*>(tag);
        for (LONG m = 0; m < poses->GetMorphCount(); ++m)
            if (!targets->Append(PoseTargetRef{poses, m}))
                return false;
    }
    return true;
}
