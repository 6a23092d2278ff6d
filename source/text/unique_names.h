// The names a file's items are written under when each must be unique in
// the file (bones with their own names, poses): each item's name, escaped
// as every name is, or a numbered one when it has none, made unique by
// "_2", "_3", ...
#pragma once

#include "c4d.h"

// From `names`, the items' own names in order, fills `written` (as many
// entries) with the attribute text of each item's name; an item without a
// name is `numberedPrefix` followed by its number. The first item of a name
// keeps it; each further one gets the first of name_2, name_3, ... that no
// item's name is and no earlier item got. Names are compared as written, so
// two names that escape alike (control characters both become U+FFFD)
// count as one. False without memory.
bool UniqueNames(const String* names, LONG count, const char* numberedPrefix, String* written);
