// The search for a model's images: each name's parts matched in any letter
// case, and one breadth-first index of the folders searched by base name,
// made on the first name that needs it. The index goes at most a few
// levels down, skips hidden folders and symbolic links to folders, and
// stops at a bound of folders, so that a model in a large tree (a home
// folder's downloads) costs a moment, not a walk of the whole disk.
#include "model_images.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <utility>

#include "image_signature.h"
#include "memory/no_throw.h"

namespace host {
namespace {

constexpr int kMostDepth = 4;             // levels below a searched folder
constexpr std::size_t kMostFolders = 2000;  // folders indexed in all

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsDirectory(const std::string& path, bool followLink)
{
    struct stat info {};
    return (followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The names in `folder`, sorted; empty when it cannot be read.
std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// The entry of `folder` called `part`: itself, else the first in any letter case.
std::string EntryInAnyCase(const std::string& folder, const std::string& part)
{
    if (Exists(folder + "/" + part))
        return part;
    const std::string lower = Lower(part);
    for (const std::string& name : EntriesOf(folder))
        if (Lower(name) == lower)
            return name;
    return {};
}

std::vector<std::string> Parts(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (end > start)
            parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "C:/textures/skin.png", "//server/share/skin.png", "/home/x/skin.png".
bool IsAbsolute(const std::string& name)
{
    return (!name.empty() && name[0] == '/') ||
           (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':');
}

std::string BaseName(const std::string& name)
{
    const std::vector<std::string> parts = Parts(name);
    std::string base = parts.empty() ? std::string() : parts.back();
    // A drive letter alone ("C:skin.png") is no folder.
    if (base.size() > 2 && std::isalpha(static_cast<unsigned char>(base[0])) && base[1] == ':')
        base = base.substr(2);
    return base == "." || base == ".." ? std::string() : base;
}

std::string ParentOf(const std::string& folder)
{
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
}

}  // namespace

ModelImages::ModelImages(std::string modelFolder) : folder_(std::move(modelFolder))
{
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

std::string ModelImages::Find(const std::string& name)
{
    std::string found;
    if (!WithoutThrowing([&] {
            if (!IsAbsolute(name))
                found = AsNamed(name);
            if (found.empty())
                found = ByBaseName(BaseName(name));
        }))
        return {};
    return found;
}

// The name's parts from the model's folder, "." staying and ".." going up,
// at most to the model's parent folder.
std::string ModelImages::AsNamed(const std::string& name) const
{
    std::string at = folder_;
    int depth = 0;  // below the model's folder; -1 is its parent
    for (const std::string& part : Parts(name)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (--depth < -1)
                return {};
            at = ParentOf(at);
            continue;
        }
        const std::string entry = EntryInAnyCase(at, part);
        if (entry.empty())
            return {};
        at += (at == "/" ? "" : "/") + entry;
        ++depth;
    }
    return depth >= 0 && IsImageFile(at) ? at : std::string();
}

std::string ModelImages::ByBaseName(const std::string& base)
{
    if (base.empty())
        return {};
    if (!indexed_)
        Index();
    const auto found = files_.find(Lower(base));
    if (found == files_.end())
        return {};
    // The nearest image of that name, its own letter case before another.
    std::string other;
    for (const std::string& path : found->second) {
        if (!IsImageFile(path))
            continue;
        if (path.compare(path.size() - base.size(), base.size(), base) == 0)
            return path;
        if (other.empty())
            other = path;
    }
    return other;
}

// The model's folder and what lies below it, then what lies below its
// parent's other folders.
void ModelImages::Index()
{
    indexed_ = true;
    IndexBelow(folder_, "");
    // Below the file system's root lies the whole system, not a model's folders.
    const std::string parent = ParentOf(folder_);
    if (parent == folder_ || parent == "/")
        return;
    for (const std::string& name : EntriesOf(parent)) {
        const std::string path = (parent == "/" ? "" : parent) + "/" + name;
        if (name[0] != '.' && path != folder_ && IsDirectory(path, false))
            IndexBelow(path, folder_);
    }
}

// Breadth first: every file of `root` and of the folders below it, to
// kMostDepth levels.
void ModelImages::IndexBelow(const std::string& root, const std::string& skipped)
{
    std::deque<std::pair<std::string, int>> pending{{root, 0}};
    while (!pending.empty() && folders_ < kMostFolders) {
        const auto [folder, depth] = pending.front();
        pending.pop_front();
        ++folders_;
        for (const std::string& name : EntriesOf(folder)) {
            const std::string path = folder + "/" + name;
            if (IsDirectory(path, false)) {
                if (name[0] != '.' && depth < kMostDepth && path != skipped)
                    pending.emplace_back(path, depth + 1);
            } else {
                files_[Lower(name)].push_back(path);
            }
        }
    }
}

}  // namespace host
