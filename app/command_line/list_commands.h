// The --list output: every registered command with its menu state.
#pragma once

#include <string>

#include "plugin_host.h"

namespace app {

// One line per command: ID, name, help text and the state GetState gives
// for `document`, e.g. 1019493 "Umbrix" "An Umbrix" state 0x40000000 (enabled).
std::string ListCommands(host::PluginHost& plugins, BaseDocument* document);

}  // namespace app
