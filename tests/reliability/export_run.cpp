// One in-process export run with a scripted person, directory snapshots and
// the heap and leak probes of the reliability suite.
#include "export_run.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>

#include "dialog.h"
#include "dialog_model.h"
#include "host_ui.h"
#include "exporter.h"
#include "plugin_host.h"

#if defined(__SANITIZE_ADDRESS__)
#define UMBRIX_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested instead of joined with && because a preprocessor without __has_feature could
// not parse the call, even behind defined().
#define UMBRIX_HAS_ASAN 1
#endif
#endif

#ifdef UMBRIX_HAS_ASAN
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime's count of bytes held (declared here: not every
// compiler ships the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace reliability {

namespace {

// Acts on the dialog without asserting: under injected faults a gadget may
// be missing or the dialog may already have closed itself.
void ActOnDialog(host::DialogModel& dialog, const ExportChoices& choices)
{
    if (!choices.converter.empty())
        dialog.Press(kGadgetLocateConverter);
    if (choices.entry != 0)
        dialog.ChooseEntry(kGadgetObjectCombo, choices.entry);
    dialog.SetChecked(kGadgetExportAll, choices.exportAll);
    dialog.SetChecked(kGadgetExportUv, choices.uv);
    dialog.SetChecked(kGadgetExportNormals, choices.normals);
    dialog.SetChecked(kGadgetExportSkeleton, choices.skeleton);
    dialog.SetChecked(kGadgetMaterialName, choices.material);
    dialog.SetChecked(kGadgetConvertXml, choices.convert);
    if (!choices.animation.empty())
        dialog.TypeText(kGadgetAnimationName, choices.animation);
    dialog.Press(kGadgetOk);
}

// Runs the choices' hook once the host has accepted the target: the
// selector event of the last file answer.
class TargetHook : public host::EventListener {
public:
    // Registers itself as the listener in the last initializer, when hook_ and ui_ are already
    // set, and keeps the previous listener for the destructor to put back. It holds `ui` by
    // reference, so `ui` must outlive it.
    TargetHook(std::function<void()> hook, const testing_support::ScriptedUi& ui)
        : hook_(std::move(hook)), ui_(ui), previous_(host::SetEventListener(this))
    {
    }
    ~TargetHook() override { host::SetEventListener(previous_); }
    void OnDialog(const std::string&, LONG) override {}
    void OnSelect(const std::string&, LONG, const std::optional<std::string>& path) override
    {
        // With a converter two answers are queued, and one is still left when the converter is
        // chosen, so the hook waits for the target. A cancelled selection has no path and does not
        // run it.
        if (path && ui_.fileAnswers.empty() && hook_) {
            hook_();
            // Cleared so that a further selection in the same run does not call it again.
            hook_ = nullptr;
        }
    }
    void OnMessage(const std::string&) override {}
    void OnConsole(const std::string&) override {}
    void OnLaunch(const std::string&, const std::string&, bool) override {}
    void OnResult(LONG) override {}

private:
    std::function<void()> hook_;
    const testing_support::ScriptedUi& ui_;
    host::EventListener* previous_;
};

}  // namespace

ExportRun RunExport(BaseDocument* document, const std::string& target, const ExportChoices& choices,
                    const std::string& pluginHome)
{
    ExportRun run;
    {
        // Declared before the hook, and so destroyed after it. The inner block ends the command,
        // the hook and the scripted UI before the result is returned.
        testing_support::ScriptedUi ui;
        TargetHook hook(choices.afterTargetChosen, ui);
        if (!choices.converter.empty())
            ui.fileAnswers.push_back(choices.converter);
        ui.fileAnswers.push_back(target);
        ui.dialogScript = [&choices](host::DialogModel& dialog) { ActOnDialog(dialog, choices); };
        // Set before the command is constructed and cleared after it has run, so that this run's
        // folder does not carry over into the next.
        host::SetCurrentPluginFolder(pluginHome);
        Umbrix command;
        run.result = command.Execute(document);
        host::SetCurrentPluginFolder("");
        // Moved out here because `ui` is gone at the end of the block.
        run.messages = std::move(ui.messages);
        run.console = std::move(ui.console);
    }
    return run;
}

std::size_t CountStarting(const std::vector<std::string>& messages, const std::string& prefix)
{
    // rfind with position 0 can only match at the very start, so a prefix found further on in a
    // message does not count.
    return std::count_if(messages.begin(), messages.end(),
                         [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
}

DirectoryContents ReadDirectory(const std::string& directory)
{
    DirectoryContents contents;
    DIR* folder = opendir(directory.c_str());
    // A folder that cannot be opened gives the same result as an empty one.
    if (folder == nullptr)
        return contents;
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = directory + "/" + name;
        struct stat info {};
        // lstat does not follow links, so a link to a regular file goes to `others`, as does an
        // entry whose lstat fails.
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            contents.files[name] = testing_support::ReadFile(path);
        else
            contents.others.push_back(name);
    }
    closedir(folder);
    return contents;
}

std::vector<std::string> TreeBelow(const std::string& root)
{
    std::vector<std::string> paths;
    // Folders still to be read, relative to the root, which is the empty path. A stack replaces
    // recursion, so the paths come in no useful order.
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        std::string relative = pending.back();
        pending.pop_back();
        DIR* folder = opendir((root + "/" + relative).c_str());
        // A folder that cannot be opened is itself already listed, only its contents are left out.
        if (folder == nullptr)
            continue;
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // Avoids a leading slash: "a" in the root stays "a", and "b" inside it becomes "a/b".
            std::string path = relative.empty() ? name : relative + "/" + name;
            paths.push_back(path);
            struct stat info {};
            // A link to a folder is listed but not entered, so links cannot lead the walk in
            // circles or out of the tree.
            if (lstat((root + "/" + path).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
                pending.push_back(path);
        }
        closedir(folder);
    }
    return paths;
}

std::size_t HeapBytesInUse()
{
#ifdef UMBRIX_HAS_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2 has size_t fields, where those of the older mallinfo are int and wrap on large
    // heaps.
    return mallinfo2().uordblks;
#endif
}

bool NoLeaksSoFar()
{
#ifdef UMBRIX_HAS_ASAN
    // The recoverable check returns non-zero for leaks and lets the process go on, so a test can
    // report them and call it again later.
    return __lsan_do_recoverable_leak_check() == 0;
#else
    return true;
#endif
}

}  // namespace reliability
