// Completing and checking typed paths.
#include "path_completion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// Only "~" alone or a leading "~/" is replaced: with HOME=/home/u, "~/m" becomes "/home/u/m",
// while "~other/m" stays as typed. Without HOME nothing changes.
std::string ExpandHome(const std::string& input)
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && (input == "~" || input.rfind("~/", 0) == 0))
        return home + input.substr(1);
    return input;
}

// Needs at least one name, since it starts from the first and shortens it against each:
// "mesh1.xml" and "mesh2.xml" leave "mesh". A single name comes back whole.
std::string CommonPrefix(const std::vector<std::string>& names)
{
    std::string prefix = names.front();
    for (const std::string& name : names) {
        std::size_t length = 0;
        while (length < prefix.size() && length < name.size() && prefix[length] == name[length])
            ++length;
        prefix.resize(length);
    }
    return prefix;
}

// The error_code overload makes a missing or unreadable path count as no directory instead of
// throwing.
bool IsDirectory(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

Completion CompletePath(const std::string& input, bool directoriesOnly)
{
    std::string expanded = ExpandHome(input);
    std::string::size_type slash = expanded.find_last_of('/');
    // The folder keeps its slash so that it can be put back in front of the completed name:
    // "models/ro" splits into "models/" and "ro". Without a slash the current directory is listed.
    std::string folder = slash == std::string::npos ? "" : expanded.substr(0, slash + 1);
    std::string prefix = slash == std::string::npos ? expanded : expanded.substr(slash + 1);
    bool showHidden = !prefix.empty() && prefix[0] == '.';

    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be opened sets the error and yields no names, so the input comes back
    // unmatched, with only "~" expanded.
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        // Hidden entries are offered only once the typed name itself starts with a dot.
        if (name.rfind(prefix, 0) != 0 || (name[0] == '.' && !showHidden))
            continue;
        bool directory = IsDirectory(entry->path());
        if (directoriesOnly && !directory)
            continue;
        // The slash lets the next completion go on inside the directory.
        names.push_back(directory ? name + "/" : name);
    }

    Completion completion;
    completion.text = expanded;
    if (names.empty())
        return completion;
    completion.matched = true;
    std::sort(names.begin(), names.end());
    completion.text = folder + CommonPrefix(names);
    // Candidates stay empty for a single match, as the text already holds its full name.
    if (names.size() > 1)
        completion.candidates = std::move(names);
    return completion;
}

std::optional<std::string> CheckSelection(const std::string& input, LONG mode, std::string* problem)
{
    if (input.empty()) {
        *problem = "Type a path";
        return std::nullopt;
    }
    std::error_code error;
    fs::path path = fs::absolute(ExpandHome(input), error).lexically_normal();
    if (error) {
        *problem = "Cannot use " + input + ": " + error.message();
        return std::nullopt;
    }
    // "dir/" names the folder itself.
    const bool namesFolder = !path.has_filename() && path.has_parent_path() && path != path.root_path();
    // "/a/dir/" has an empty last component, so its parent is "/a/dir". The root is excluded above
    // and keeps its slash.
    if (namesFolder)
        path = path.parent_path();
    std::string text = path.string();

    bool directory = IsDirectory(path);
    // A folder that is not there is no file name (the command line refuses
    // it as well): "missing/" would otherwise write "missing.mesh" beside it.
    if (namesFolder && !directory) {
        *problem = (fs::exists(path, error) ? "Not a directory: " : "No such directory: ") + text;
        return std::nullopt;
    }
    if (mode == kSelectDirectory) {
        if (!directory) {
            *problem = "Not a directory: " + text;
            return std::nullopt;
        }
        return text;
    }
    if (directory) {
        *problem = "Is a directory, not a file: " + text;
        return std::nullopt;
    }
    if ((mode == kSelectOpen || mode == kSelectProgram) && !fs::exists(path, error)) {
        *problem = "No such file: " + text;
        return std::nullopt;
    }
    if (mode == kSelectProgram) {
        std::string reason = ProgramProblem(text);
        if (!reason.empty()) {
            *problem = "Cannot run " + text + ": " + reason;
            return std::nullopt;
        }
    }
    // A file to be saved may not exist yet, but the folder that is to hold it must.
    if (!IsDirectory(path.parent_path())) {
        *problem = "No such directory: " + path.parent_path().string();
        return std::nullopt;
    }
    return text;
}

// An empty result means the program can be run. Directories are sorted out before the access
// check, because execute permission on a directory means it may be searched and would pass.
std::string ProgramProblem(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? "no such file" : std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "a folder, not a program";
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (access(path.c_str(), X_OK) != 0)
        return "not executable";
    return "";
}

std::string FindOnPath(const std::string& program)
{
    const char* variable = std::getenv("PATH");
    std::string list = variable == nullptr ? "" : variable;
    std::string::size_type start = 0;
    while (start <= list.size()) {
        std::string::size_type colon = list.find(':', start);
        std::string folder = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // One past the end stops the loop after the last entry: for "a:b" start goes 0, 2, 4, and
        // 4 exceeds the length of 3.
        start = colon == std::string::npos ? list.size() + 1 : colon + 1;
        if (folder.empty())
            continue;
        fs::path candidate = fs::path(folder) / program;
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

}  // namespace app
