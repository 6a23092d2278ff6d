// Which objects the export takes. At the top level: polygon objects, and
// null objects, whose polygon objects below become the submeshes of one
// mesh; the dialog lists these, and the export command writes only these.
// Below the exported object: every polygon object that has polygons, and
// the bones the walk to them meets. A polygon object without polygons
// gives no submesh: OGRE refuses a submesh without faces.
#pragma once

#include "c4d.h"

inline bool IsExportable(const BaseObject* object)
{
    return object->GetType() == Opolygon || object->GetType() == Onull;
}

// Calls visit(below) for every object below `object`, depth-first in child
// order, until it returns false; false then, else true. Without a call
// stack of its own: a deep hierarchy costs no deep recursion.
template <typename Object, typename Visit>
bool ForEachBelow(Object* object, Visit visit)
{
    Object* current = object->GetDown();
    while (current != nullptr) {
        if (!visit(current))
            return false;
        if (current->GetDown() != nullptr) {
            current = current->GetDown();
            continue;
        }
        while (current->GetNext() == nullptr) {
            current = current->GetUp();
            if (current == object || current == nullptr)
                return true;
        }
        current = current->GetNext();
    }
    return true;
}

// True when `object` is a polygon object with at least one polygon.
inline bool GivesSubmesh(const BaseObject* object)
{
    return object->GetType() == Opolygon && static_cast<const PolygonObject*>(object)->GetPolygonCount() > 0;
}

// True when some object below `object`, at any depth, is a polygon object
// (the bone tree's walk goes down to it, polygons or not).
bool HoldsPolygonObject(const BaseObject* object);
// True when some object below `object`, at any depth, gives a submesh.
bool HoldsSubmesh(const BaseObject* object);

// True when exporting `object` gives a submesh: it is a polygon object with
// polygons or holds one. A mesh file without a submesh is no mesh OGRE can
// load.
inline bool HasSubmeshes(const BaseObject* object)
{
    return GivesSubmesh(object) || HoldsSubmesh(object);
}
