// Loading plug-ins from their folders as dynamic libraries, starting them
// through c4d_main, running their commands with their folder as the plug-in
// path, and unloading them; also GeGetPluginPath.
#include "plugin_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "c4d_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLibraryExtension = ".so";
constexpr const char* kEntryName = "c4d_main";

// These three are shared by the whole process. The guards below change the first two for a time
// and put them back; homeOverride, when not empty, takes precedence over currentFolder in
// GeGetPluginPath.
PluginHost* currentHost = nullptr;
std::string currentFolder;
std::string homeOverride;

// Makes `folder` the current plug-in folder for the life of the guard.
class PluginFolderScope {
public:
    // The old folder is saved before the new one replaces it, so nested guards unwind in reverse
    // order and an early return restores it as well. Copying is disabled because a second
    // destructor would restore the folder again at the wrong time.
    explicit PluginFolderScope(const std::string& folder) : previous_(currentFolder) { currentFolder = folder; }
    ~PluginFolderScope() { currentFolder = previous_; }
    PluginFolderScope(const PluginFolderScope&) = delete;
    PluginFolderScope& operator=(const PluginFolderScope&) = delete;

private:
    std::string previous_;
};

// Makes `host` the host that registrations report to, for the life of the guard.
class CurrentHostScope {
public:
    explicit CurrentHostScope(PluginHost* host) : previous_(currentHost) { currentHost = host; }
    ~CurrentHostScope() { currentHost = previous_; }
    CurrentHostScope(const CurrentHostScope&) = delete;
    CurrentHostScope& operator=(const CurrentHostScope&) = delete;

private:
    PluginHost* previous_;
};

// The entries of a folder, sorted so that loading order does not depend on
// the file system; empty with `error` set when the folder cannot be read.
std::vector<fs::path> SortedEntries(const std::string& folder, std::string* error)
{
    std::vector<fs::path> entries;
    std::error_code code;
    // The error-code forms are used so that an unreadable folder does not throw. An error while
    // stepping to the next entry also ends the loop and is reported.
    for (fs::directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        entries.push_back(it->path());
    if (code && error != nullptr)
        *error = "cannot read the folder " + folder + ": " + code.message();
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool IsLibrary(const fs::path& path)
{
    std::error_code code;
    return path.extension() == kLibraryExtension && fs::is_regular_file(path, code);
}

// Takes the first library in sorted order: with a.so and b.so in the folder, a.so is used. No
// library and an unreadable folder both give an empty string.
std::string FindLibrary(const std::string& pluginFolder)
{
    for (const fs::path& entry : SortedEntries(pluginFolder, nullptr))
        if (IsLibrary(entry))
            return entry.string();
    return "";
}

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

}  // namespace

// One started plug-in. Its commands are kept as indexes into commands_ and not as pointers, since
// that vector may move its elements when it grows.
struct PluginHost::Plugin {
    std::string folder;
    std::string library;      // empty for an entry linked into the program
    void* handle = nullptr;   // dlopen handle, null when linked
    C4DMainFunction entry = nullptr;
    std::size_t firstCommand = 0;  // its commands: [firstCommand, firstCommand + commandCount)
    std::size_t commandCount = 0;

    std::string Name() const { return library.empty() ? folder : library; }
};

// The newest host becomes the current one and remembers the host it replaced.
PluginHost::PluginHost() : previous_(currentHost)
{
    currentHost = this;
}

// Plug-ins are unloaded while this host can still be the current one. The previous host is put
// back only if no other host has taken over since.
PluginHost::~PluginHost()
{
    UnloadAll();
    if (currentHost == this)
        currentHost = previous_;
}

PluginHost* PluginHost::Current()
{
    return currentHost;
}

// The host takes over the command's data object and deletes it on unload. Adding may move the
// stored commands, so pointers from FindCommand must not be kept across this call.
void PluginHost::AddCommand(RegisteredCommand command)
{
    commands_.push_back(std::move(command));
}

// Subfolders without a library are skipped silently. The first plug-in that fails to load ends the
// loop with false, and those started before it stay loaded.
bool PluginHost::LoadFolder(const std::string& pluginsFolder, std::string* error)
{
    // A local text is needed because the caller may pass no error string, and the failure must
    // still be noticed.
    std::string readError;
    std::vector<fs::path> entries = SortedEntries(pluginsFolder, &readError);
    if (!readError.empty()) {
        SetError(error, readError);
        return false;
    }
    for (const fs::path& entry : entries) {
        std::error_code code;
        if (!fs::is_directory(entry, code) || FindLibrary(entry.string()).empty())
            continue;
        if (!LoadPlugin(entry.string(), error))
            return false;
    }
    return true;
}

bool PluginHost::LoadPlugin(const std::string& pluginFolder, std::string* error)
{
    auto plugin = std::make_unique<Plugin>();
    plugin->folder = pluginFolder;
    plugin->library = FindLibrary(pluginFolder);
    if (plugin->library.empty()) {
        SetError(error, pluginFolder + ": no plug-in library (*" + kLibraryExtension + ") in this folder");
        return false;
    }
    plugin->handle = dlopen(plugin->library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin->handle == nullptr) {
        const char* reason = dlerror();
        SetError(error, plugin->library + ": cannot be loaded: " + (reason != nullptr ? reason : "unknown reason"));
        return false;
    }
    dlerror();
    plugin->entry = reinterpret_cast<C4DMainFunction>(dlsym(plugin->handle, kEntryName));
    if (plugin->entry == nullptr) {
        SetError(error, plugin->library + ": has no entry " + kEntryName);
        dlclose(plugin->handle);
        return false;
    }
    return Start(std::move(plugin), error);
}

// Starts a plug-in that is part of the program. Its handle stays null, so the later steps skip
// dlclose, and messages name its folder instead of a library.
bool PluginHost::StartLinked(C4DMainFunction entry, const std::string& pluginFolder, std::string* error)
{
    if (entry == nullptr) {
        SetError(error, pluginFolder + ": no entry given");
        return false;
    }
    auto plugin = std::make_unique<Plugin>();
    plugin->folder = pluginFolder;
    plugin->entry = entry;
    return Start(std::move(plugin), error);
}

// Starts in two steps: C4DPL_INIT_SYS asks whether the plug-in accepts this host version, then
// C4DPL_INIT lets it register its commands. Both run with this host and the plug-in's folder as
// the current ones. A plug-in that refuses the first step gets neither C4DPL_INIT nor C4DPL_END.
bool PluginHost::Start(std::unique_ptr<Plugin> plugin, std::string* error)
{
    CurrentHostScope hostScope(this);
    PluginFolderScope folderScope(plugin->folder);
    // The version number itself travels in the pointer argument; it is not an address to read
    // from.
    void* version = reinterpret_cast<void*>(static_cast<std::intptr_t>(C4D_HOST_VERSION));
    if (plugin->entry(C4DPL_INIT_SYS, version, nullptr, nullptr) == 0) {
        SetError(error, plugin->Name() + ": refuses to run in this host (version " +
                            std::to_string(C4D_HOST_VERSION) + ")");
        if (plugin->handle != nullptr)
            dlclose(plugin->handle);
        return false;
    }
    // An earlier plug-in's failure must not show up in this one's message.
    registrationFailure_.clear();
    plugin->firstCommand = commands_.size();
    LONG started = plugin->entry(C4DPL_INIT, nullptr, nullptr, nullptr);
    // Whatever was added during C4DPL_INIT belongs to this plug-in. With 3 commands before and 5
    // after, its range is [3, 5).
    plugin->commandCount = commands_.size() - plugin->firstCommand;
    plugins_.push_back(std::move(plugin));
    if (started != 0)
        return true;
    std::string reason = plugins_.back()->Name() + ": its start failed";
    if (!registrationFailure_.empty())
        reason += " (" + registrationFailure_ + ")";
    SetError(error, reason);
    // A plug-in that failed to start is ended and unloaded at once, with
    // whatever it registered before it failed.
    Plugin& failed = *plugins_.back();
    // The objects are deleted while the library is still loaded, because their destructors are
    // code in it.
    for (std::size_t i = failed.firstCommand; i < failed.firstCommand + failed.commandCount; ++i)
        delete commands_[i].data;
    // The failed plug-in was the last to register, so cutting the vector at its first command
    // leaves the others' ranges intact.
    commands_.resize(failed.firstCommand);
    failed.entry(C4DPL_END, nullptr, nullptr, nullptr);
    if (failed.handle != nullptr)
        dlclose(failed.handle);
    plugins_.pop_back();
    return false;
}

void PluginHost::UnloadAll()
{
    // Later plug-ins first. A command object's code lives in its library,
    // so it is destroyed before the library goes.
    while (!plugins_.empty()) {
        Plugin& plugin = *plugins_.back();
        // Destructors and the end call still see their own plug-in folder.
        PluginFolderScope folderScope(plugin.folder);
        for (std::size_t i = plugin.firstCommand; i < plugin.firstCommand + plugin.commandCount; ++i) {
            delete commands_[i].data;
            // The entry stays in the vector so that other indexes hold. Null makes the final
            // loop's delete do nothing for it.
            commands_[i].data = nullptr;
        }
        plugin.entry(C4DPL_END, nullptr, nullptr, nullptr);
        if (plugin.handle != nullptr)
            dlclose(plugin.handle);
        plugins_.pop_back();
    }
    // What is left was registered outside any plug-in's start.
    for (RegisteredCommand& command : commands_)
        delete command.data;
    commands_.clear();
}

// Names are compared exactly, and the earliest registered of two equal names wins. The pointer
// leads into commands_ and is valid only until commands are added or removed.
const RegisteredCommand* PluginHost::FindCommand(const std::string& name) const
{
    for (const RegisteredCommand& command : commands_)
        if (command.name == name)
            return &command;
    return nullptr;
}

// The command runs with its own folder as the current one, so GeGetPluginPath can lead it to its
// files. A command without a data object gives 0, and GetState follows the same pattern.
Bool PluginHost::Execute(const RegisteredCommand& command, BaseDocument* document)
{
    if (command.data == nullptr)
        return 0;
    PluginFolderScope folderScope(command.pluginFolder);
    return command.data->Execute(document);
}

LONG PluginHost::GetState(const RegisteredCommand& command, BaseDocument* document)
{
    if (command.data == nullptr)
        return 0;
    PluginFolderScope folderScope(command.pluginFolder);
    return command.data->GetState(document);
}

// A folder set while a guard is active is replaced again when that guard ends.
void SetCurrentPluginFolder(const std::string& folder)
{
    currentFolder = folder;
}

// An empty folder switches the override off.
void SetPluginHomeOverride(const std::string& folder)
{
    homeOverride = folder;
}

// Gives the folder without regard to the override. The reference follows later changes, so copy
// the text if it has to outlast them.
const std::string& CurrentPluginFolder()
{
    return currentFolder;
}

}  // namespace host

Filename GeGetPluginPath()
{
    const std::string& folder = host::homeOverride.empty() ? host::currentFolder : host::homeOverride;
    return Filename(String::FromUtf8(folder));
}
