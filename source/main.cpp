// The plug-in's entry functions: registration of the "Umbrix" menu command.
#include <new>

#include "c4d.h"
#include "exporter.h"
#include "command/messages.h"

namespace {

constexpr LONG COMMAND_INFO_FLAGS = 0;
const char* const COMMAND_ICON = "icon.tif";

}  // namespace

Bool PluginStart()
{
    Umbrix* command = new (std::nothrow) Umbrix;
    String help(COMMAND_HELP_TEXT);
    String icon(COMMAND_ICON);
    String name(COMMAND_NAME_TEXT);
    Bool registered = RegisterCommandPlugin(UMBRIX_PLUGIN_ID, name, COMMAND_INFO_FLAGS, icon, help, command);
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
