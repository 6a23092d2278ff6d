// The search for a polygon object below an object.
#include "exportable.h"

// Depth-first, without a call stack of its own: a deep hierarchy costs no
// deep recursion. It stops at the first polygon object.
bool HoldsPolygonObject(const BaseObject* object)
{
    const BaseObject* current = object->GetDown();
    while (current != nullptr) {
        if (current->GetType() == Opolygon)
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
