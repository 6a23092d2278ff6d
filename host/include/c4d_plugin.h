// Command plug-ins: the command base class, registration and the entry.
#pragma once

#include "c4d_baselist.h"
#include "c4d_memory.h"
#include "c4d_string.h"

class BaseDocument;

// Menu states of GetState.
constexpr LONG CMD_ENABLED = 0x40000000;
constexpr LONG CMD_VALUE = 0x20000000;

// The host's version as c4d_main receives it at start-up.
constexpr LONG C4D_HOST_VERSION = 10000;
constexpr LONG C4D_MINIMUM_VERSION = 9800;

// Messages of c4d_main.
constexpr LONG C4DPL_INIT_SYS = 1;
constexpr LONG C4DPL_INIT = 2;
constexpr LONG C4DPL_END = 3;
constexpr LONG C4DPL_MESSAGE = 6;

class CommandData {
public:
    C4D_HOST_ALLOCATED

    CommandData() = default;
    CommandData(const CommandData&) = delete;
    CommandData& operator=(const CommandData&) = delete;
    virtual ~CommandData() = default;

    virtual Bool Execute(BaseDocument* doc);
    virtual Bool ExecuteSubID(BaseDocument* doc, LONG subId);
    virtual LONG GetState(BaseDocument* doc);
    virtual Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu);
    virtual Bool RestoreLayout(void* secret);
    virtual String GetScriptName();
    virtual Bool Message(LONG type, void* data);
};

// Registers a menu command. Refuses a null command; loads `icon` from the
// plug-in's "res" folder and registers nothing when it cannot. On success
// the host owns `data` and destroys it at unload; on failure it stays the
// caller's to delete.
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon, const String& help,
                           CommandData* data);

// Defined by each plug-in; called by the SDK's c4d_main.
Bool PluginStart();
void PluginEnd();
Bool PluginMessage(LONG id, void* data);

extern "C" LONG c4d_main(LONG action, void* p1, void* p2, void* p3);
using C4DMainFunction = LONG (*)(LONG action, void* p1, void* p2, void* p3);
