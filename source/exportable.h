// Which objects the export takes. At the top level: polygon objects, and
// null objects, whose polygon objects below become the submeshes of one
// mesh; the dialog lists these, and the export command writes only these.
// Below the exported object: every polygon object, and the bones the walk
// to them meets.
#pragma once

#include "c4d.h"

inline bool IsExportable(const BaseObject* object)
{
    return object->GetType() == Opolygon || object->GetType() == Onull;
}

// True when some object below `object`, at any depth, is a polygon object.
bool HoldsPolygonObject(const BaseObject* object);

// True when exporting `object` gives a submesh: it is a polygon object or
// holds one. A mesh file without a submesh is no mesh OGRE can load.
inline bool HasSubmeshes(const BaseObject* object)
{
    return object->GetType() == Opolygon || HoldsPolygonObject(object);
}
