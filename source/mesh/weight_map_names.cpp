// The names of the vertex maps that carry a bone's weights, read from its
// restriction tag.
#include "weight_map_names.h"

#include <new>

#include "command/messages.h"

// Null means "no restriction tag" to the caller. When the six names cannot
// be allocated the result is null as well, but only after a message of its
// own has said so, so the person learns the real cause.
String* WeightMapNames(SkeletonElement* element)
{
    if (element == nullptr || element->GetBone() == nullptr)
        return nullptr;
    BaseObject* bone = element->GetBone();
    BaseTag* restriction = bone->GetTag(Trestriction, 0);
    if (restriction == nullptr)
        return nullptr;

    auto* names = new (std::nothrow) String[RESTRICTION_NAME_COUNT];
    if (names == nullptr) {
        MessageDialog(BoneOutOfMemoryText(bone->GetName()));
        return nullptr;
    }
    const BaseContainer* settings = restriction->GetDataInstance();
    for (LONG k = 0; k < RESTRICTION_NAME_COUNT; ++k)
        names[k] = settings->GetString(RESTRICTION_NAME_FIRST + k);
    return names;
}
