// The names bones are written under when they keep their own names: each
// bone's name, escaped as every name is, or the numbered form (text/ogre_xml_text.h)
// when it has none, made unique within the file by "_2", "_3", ...
#pragma once

#include "c4d.h"
#include "text/ogre_xml_text.h"
#include "text/unique_names.h"

// From `names`, the bones' own names in bone number order, fills
// `written` (as many entries) with the attribute text of each bone's name,
// as UniqueNames makes them. False without memory.
inline bool UniqueBoneNames(const String* names, LONG count, String* written)
{
    return UniqueNames(names, count, kNumberedBonePrefix, written);
}
