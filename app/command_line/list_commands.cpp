// The --list output: every registered command with its menu state.
#include "list_commands.h"

#include <cstdio>

#include "json_text.h"

namespace app {

namespace {

// Builds the command listing: ListCommands asks the plug-in host for each command's state with the
// given document and writes it as a hex number, followed by the words that DescribeState derives
// from its bits.
std::string DescribeState(LONG state)
{
    std::string text = (state & CMD_ENABLED) ? "enabled" : "disabled";
    if (state & CMD_VALUE)
        text += ", checked";
    return text;
}

}  // namespace

std::string ListCommands(host::PluginHost& plugins, BaseDocument* document)
{
    std::string listing;
    for (const host::RegisteredCommand& command : plugins.Commands()) {
        LONG state = plugins.GetState(command, document);
        // "0x", eight digits and the closing null take 11 bytes.
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned int>(state));
        listing += std::to_string(command.id) + " " + JsonString(command.name) + " " + JsonString(command.help) +
                   " state " + hex + " (" + DescribeState(state) + ")\n";
    }
    return listing;
}

}  // namespace app
