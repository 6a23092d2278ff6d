// Shared helpers of the test suites.
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "dialog_model.h"

// Supplies tests with scratch folders, environment overrides, child processes and scripted UI
// answers. The guard classes change process-wide state in their constructors and undo it in their
// destructors, so overlapping guards of one kind must end in reverse order. RunUmbrix goes through
// RunProgram, which hands this process's environment to the child, so a PATH or TMPDIR set by a
// living guard reaches it too.
extern char** environ;

namespace testing_support {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "umbrix-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer; `made`
    // points into that buffer.
    char* made = mkdtemp(pattern.data());
    if (made == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = made;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // A test may have taken permissions away from the folder, and without them its entries could
    // not be removed. The error_code overloads keep this destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

SearchPath::SearchPath(const std::string& path)
{
    // Stays empty when PATH was unset, so that the destructor unsets it again instead of leaving
    // an empty value.
    if (const char* previous = std::getenv("PATH"))
        previous_ = previous;
    setenv("PATH", path.c_str(), 1);
}

SearchPath::~SearchPath()
{
    if (previous_)
        setenv("PATH", previous_->c_str(), 1);
    else
        unsetenv("PATH");
}

ScratchRoot::ScratchRoot()
{
    if (const char* previous = std::getenv("TMPDIR"))
        previous_ = previous;
    // folder_ already exists here, made under the old TMPDIR. Each TempDir created from now on,
    // RunProgram's included, lands inside it.
    setenv("TMPDIR", folder_.Path().c_str(), 1);
}

ScratchRoot::~ScratchRoot()
{
    if (previous_)
        setenv("TMPDIR", previous_->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::vector<std::string> ScratchRoot::Kept() const
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(Path())) {
        std::string name = entry.path().filename().string();
        // Other temporary folders can share this root, so only names starting with this prefix
        // count.
        if (name.rfind("umbrix-convert-", 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ImageBytes()
{
    return ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/skin.png");
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

bool FileExists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The standard streams go through files instead of pipes, so a child that prints a lot cannot
// block while the parent waits for it.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workdir,
                         const std::string& stdinText)
{
    TempDir io;
    std::string inPath = io / "stdin", outPath = io / "stdout", errPath = io / "stderr";
    WriteFile(inPath, stdinText);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    std::string previous = std::filesystem::current_path().string();
    // The child inherits the current directory, so it is switched only around the spawn. A
    // relative argv[0] is therefore looked up from `workdir`, and posix_spawn does not search
    // PATH.
    if (!workdir.empty())
        std::filesystem::current_path(workdir);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    if (!workdir.empty())
        std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);

    ProgramResult result;
    if (spawned != 0) {
        result.err = "could not start " + argv[0];
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit code of 3 gives 3; death by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

ProgramResult RunUmbrix(const std::vector<std::string>& args, const std::string& workdir)
{
    std::vector<std::string> argv{UMBRIX_PROGRAM, "--plugins", UMBRIX_PLUGINS_DIR};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, workdir);
}

std::string AssimpTestModel(const std::string& relative)
{
    for (const char* folder : {"/usr/share/assimp-testmodels/", "/usr/share/assimp/models/"}) {
        const std::string path = folder + relative;
        if (std::filesystem::exists(path))
            return path;
    }
    return "";
}

host::DocumentPtr SceneFromJson(const std::string& json)
{
    std::string error;
    host::DocumentPtr document = host::LoadSceneText(json, "inline.json", &error);
    // A failed expectation does not stop the test, so the caller may still receive a null
    // document.
    EXPECT_TRUE(document) << error;
    return document;
}

ScriptedUi::ScriptedUi() : previous_(host::SetHostUi(this)) {}

ScriptedUi::~ScriptedUi()
{
    host::SetHostUi(previous_);
}

void ScriptedUi::RunDialog(host::DialogModel& dialog)
{
    if (dialogScript)
        dialogScript(dialog);
}

std::optional<std::string> ScriptedUi::SelectFile(const std::string& title, LONG, const std::string&)
{
    selectorTitles.push_back(title);
    // An exhausted queue cancels, just as a queued nullopt does; the title is recorded either way.
    if (fileAnswers.empty())
        return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

}  // namespace testing_support
