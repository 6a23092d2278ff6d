// The SDK's entry, linked into every plug-in: c4d_main dispatches the host's
// messages to PluginStart, PluginMessage and PluginEnd.
#include "c4d_plugin.h"

extern "C" __attribute__((visibility("default"))) LONG c4d_main(LONG action, void* p1, void* p2, void*)
{
    switch (action) {
    case C4DPL_INIT_SYS:
        return static_cast<LONG>(reinterpret_cast<std::intptr_t>(p1)) >= C4D_MINIMUM_VERSION ? 1 : 0;
    case C4DPL_INIT:
        return PluginStart() ? 1 : 0;
    case C4DPL_END:
        PluginEnd();
        return 1;
    case C4DPL_MESSAGE:
        return PluginMessage(static_cast<LONG>(reinterpret_cast<std::intptr_t>(p1)), p2) ? 1 : 0;
    default:
        return 0;
    }
}
