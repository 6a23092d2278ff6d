// Which top-level objects the export takes: polygon objects, and null
// objects, whose polygon children become the submeshes of one mesh. The
// dialog lists these, and the export command writes only these.
#pragma once

#include "c4d.h"

inline bool IsExportable(const BaseObject* object)
{
    return object->GetType() == Opolygon || object->GetType() == Onull;
}
