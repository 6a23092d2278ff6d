// Loading plug-ins as dynamic libraries through their c4d_main entry, the
// registry of their menu commands, and unloading them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "c4d_plugin.h"

namespace host {

struct RegisteredCommand {
    LONG id = 0;
    std::string name;
    std::string help;
    LONG info = 0;
    std::string pluginFolder;
    int iconWidth = 0;
    int iconHeight = 0;
    CommandData* data = nullptr;  // owned by the host
};

class PluginHost {
public:
    PluginHost();
    ~PluginHost();  // unloads everything
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads every plug-in folder inside `pluginsFolder` (each with its library
    // and its "res" folder). False with a reason when one cannot be loaded.
    bool LoadFolder(const std::string& pluginsFolder, std::string* error);
    // Loads the library of one plug-in folder.
    bool LoadPlugin(const std::string& pluginFolder, std::string* error);
    // Starts a plug-in whose entry is linked into this program (tests).
    bool StartLinked(C4DMainFunction entry, const std::string& pluginFolder, std::string* error);
    // Destroys the commands, ends and unloads every plug-in.
    void UnloadAll();

    const std::vector<RegisteredCommand>& Commands() const { return commands_; }
    const RegisteredCommand* FindCommand(const std::string& name) const;
    // Runs a command's Execute with `pluginFolder` as GeGetPluginPath.
    Bool Execute(const RegisteredCommand& command, BaseDocument* document);
    LONG GetState(const RegisteredCommand& command, BaseDocument* document);

    // The host being served now (RegisterCommandPlugin reports to it).
    static PluginHost* Current();
    void AddCommand(RegisteredCommand command);
    // Why the last registration was refused (joined to a failed start's reason).
    void ReportRegistrationFailure(const std::string& reason) { registrationFailure_ = reason; }

private:
    struct Plugin;
    bool Start(std::unique_ptr<Plugin> plugin, std::string* error);

    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::vector<RegisteredCommand> commands_;
    std::string registrationFailure_;
    PluginHost* previous_ = nullptr;  // the host that was current before this one
};

// The folder GeGetPluginPath returns while a plug-in runs; an override
// (the host program's --plugin-home) takes precedence when set.
void SetCurrentPluginFolder(const std::string& folder);
void SetPluginHomeOverride(const std::string& folder);
// The folder of the plug-in being served now, without the override.
const std::string& CurrentPluginFolder();

}  // namespace host
