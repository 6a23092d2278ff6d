// The searches below an object for a polygon object.
#include "exportable.h"

bool HoldsPolygonObject(const BaseObject* object)
{
    return !ForEachBelow(object, [](const BaseObject* below) { return below->GetType() != Opolygon; });
}

bool HoldsSubmesh(const BaseObject* object)
{
    return !ForEachBelow(object, [](const BaseObject* below) { return !GivesSubmesh(below); });
}
