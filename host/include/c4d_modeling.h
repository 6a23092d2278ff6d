// Modelling commands and the record of a changed element count.
#pragma once

#include "c4d_baselist.h"

class BaseDocument;
class BaseObject;

constexpr LONG MCOMMAND_TRIANGULATE = 221;
constexpr LONG MODIFY_ALL = 0;

struct ModelingCommandData {
    BaseDocument* doc = nullptr;
    BaseObject* op = nullptr;
    BaseContainer* bc = nullptr;
    LONG mode = MODIFY_ALL;
    LONG flags = 0;
    Bool enableUndo = 1;
    BaseObject* result = nullptr;
};

// Runs a modelling command in place; true when it ran. It takes over none
// of the pointers in `data`.
Bool SendModelingCommand(LONG command, ModelingCommandData& data);

// Sent with MSG_POINTS_CHANGED: the element count goes from old_cnt to new_cnt.
struct VariableChanged {
    LONG old_cnt = 0;
    LONG new_cnt = 0;
    const LONG* map = nullptr;
    LONG vc_flags = 0;
};
