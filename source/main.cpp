// The plug-in's entry functions: registration of the "Umbrix" menu command.
#include <new>

#include "c4d.h"
#include "exporter.h"
#include "command/messages.h"

namespace {

constexpr LONG kCommandInfoFlags = 0;
const char* const kCommandIcon = "icon.tif";

}  // namespace

Bool PluginStart()
{
    Umbrix* command = new (std::nothrow) Umbrix;
    String help(kCommandHelpText);
    String icon(kCommandIcon);
    String name(kCommandNameText);
    Bool registered = RegisterCommandPlugin(kUmbrixPluginId, name, kCommandInfoFlags, icon, help, command);
    // The host owns the command only after a successful registration.
    if (!registered)
        delete command;
    return registered ? 1 : 0;
}

void PluginEnd() {}

Bool PluginMessage(LONG, void*)
{
    return 0;
}
