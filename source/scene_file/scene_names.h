// The names of one scene file, each used once: OGRE refuses a second node,
// entity, light or camera of one name. Names are compared as OGRE compares
// them, byte for byte, and never cut: the names inside the files stay
// whole.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "c4d.h"

class SceneNames {
public:
    // `name` (already escaped for XML) when the scene has no such name yet,
    // else the first of name_2, name_3, ... that it has not; the name is
    // then taken. Throws std::bad_alloc.
    String Claim(const String& name);

private:
    std::unordered_set<std::string> taken_;
    // Per name, the number its next repeat tries first, so that many
    // objects of one name cost no search through the earlier ones.
    std::unordered_map<std::string, LONG> nextNumber_;
};
