// The searches below an object for a polygon object.
#include "exportable.h"

namespace {

// Depth-first, without a call stack of its own: a deep hierarchy costs no
// deep recursion. It stops at the first object that `wanted` takes.
template <typename Wanted>
bool HoldsObject(const BaseObject* object, Wanted wanted)
{
    const BaseObject* current = object->GetDown();
    while (current != nullptr) {
        if (wanted(current))
            return true;
        if (current->GetDown() != nullptr) {
            current = current->GetDown();
            continue;
        }
        while (current->GetNext() == nullptr) {
            current = current->GetUp();
            if (current == object || current == nullptr)
                return false;
        }
        current = current->GetNext();
    }
    return false;
}

}  // namespace

bool HoldsPolygonObject(const BaseObject* object)
{
    return HoldsObject(object, [](const BaseObject* below) { return below->GetType() == Opolygon; });
}

bool HoldsSubmesh(const BaseObject* object)
{
    return HoldsObject(object, GivesSubmesh);
}
