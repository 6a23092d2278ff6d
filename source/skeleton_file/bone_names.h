// The names bones are written under when they keep their own names: each
// bone's name, escaped as every name is, or the numbered form (text/ogre_xml_text.h)
// when it has none, made unique within the file by "_2", "_3", ...
#pragma once

#include "c4d.h"

// From `names`, the bones' own names in bone number order, fills
// `written` (as many entries) with the attribute text of each bone's name.
// The first bone of a name keeps it; each further one gets the first of
// name_2, name_3, ... that no bone's name is and no earlier bone got. Names
// are compared as written, so two names that escape alike (control
// characters both become U+FFFD) count as one. False without memory.
bool UniqueBoneNames(const String* names, LONG count, String* written);
