// Shared helpers of the test suites: temporary folders, files, running the
// host program, scenes from inline JSON and a UI that answers from a script.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_ui.h"
#include "scene_loader.h"

namespace testing_support {

// Whether this build runs under AddressSanitizer, whose reserved address
// space and slower allocations some tests must allow for.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A fresh folder below the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets $PATH to `path` while it lives (for this process and the programs
// it starts), then puts back what it was.
class SearchPath {
public:
    explicit SearchPath(const std::string& path);
    ~SearchPath();
    SearchPath(const SearchPath&) = delete;
    SearchPath& operator=(const SearchPath&) = delete;

private:
    std::optional<std::string> previous_;
};

// Points $TMPDIR at a fresh folder while it lives (for this process and the
// programs it starts), so that the scratch folders of conversions can be
// looked at, and are removed with it.
class ScratchRoot {
public:
    ScratchRoot();
    ~ScratchRoot();
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;
    const std::string& Path() const { return folder_.Path(); }
    // The names of the conversions' scratch folders left there (those of
    // failed conversions, which keep their logs).
    std::vector<std::string> Kept() const;

private:
    TempDir folder_;
    std::optional<std::string> previous_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
// The bytes of a real image (the demo's skin.png), for files that must be
// images to be found or copied.
std::string ImageBytes();

struct ProgramResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};
// Runs a program (no shell) with the arguments, in `workdir` when given.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workdir = "",
                         const std::string& stdinText = "");
// Runs the built host program `umbrix` with the built plug-ins.
ProgramResult RunUmbrix(const std::vector<std::string>& args, const std::string& workdir = "");

// The path of a model of Debian's assimp-testmodels (e.g.
// "glTF2/simple_skin/simple_skin.gltf"), or "" when it is not installed.
std::string AssimpTestModel(const std::string& relative);

// A scene from inline JSON; fails the test when it does not load.
host::DocumentPtr SceneFromJson(const std::string& json);

// Answers the host from queues and records what it was shown. Dialogs are
// closed through their window unless a dialog script is set.
class ScriptedUi : public host::HostUi {
public:
    ScriptedUi();
    ~ScriptedUi() override;

    std::deque<std::optional<std::string>> fileAnswers;  // nullopt: cancel
    std::vector<std::string> messages;
    std::vector<std::string> console;
    std::vector<std::string> selectorTitles;
    // Called with the open dialog; may act on it.
    std::function<void(host::DialogModel&)> dialogScript;

    void RunDialog(host::DialogModel& dialog) override;
    std::optional<std::string> SelectFile(const std::string& title, LONG mode, const std::string& current) override;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowConsole(const std::string& line) override { console.push_back(line); }

private:
    host::HostUi* previous_;
};

}  // namespace testing_support
