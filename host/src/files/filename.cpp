// File names ('/'-separated UTF-8 paths), the file selector, and the file
// system queries GeFExist, GeFKill and GeGetByteOrder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "c4d_file.h"
#include "files/folder_entry.h"
#include "host_ui.h"
#include "output_folder.h"

namespace {

// Treats a file name as one UTF-8 string that is cut and rejoined at its last separator; the
// Filename methods are built on FileStart, DirectoryPart and Join. The file system queries instead
// split the path with FolderEntry and work relative to the opened folder, so they act in the
// output folder the run holds even if its path has since come to lead elsewhere. FileSelect is
// where that folder gets taken.
constexpr char kSeparator = '/';

// Index where the last component starts.
std::size_t FileStart(const std::string& path)
{
    // For "/a/b" this gives 3; for "/a/" it gives 3 as well, the string's length, so the file part
    // is empty.
    std::size_t separator = path.rfind(kSeparator);
    return separator == std::string::npos ? 0 : separator + 1;
}

std::string DirectoryPart(const std::string& path)
{
    std::size_t start = FileStart(path);
    if (start == 0)
        return {};
    if (start == 1)
        return std::string(1, kSeparator);  // the root keeps its separator
    // Drops the separator as well: "/a/b" starts its file at 3 and yields "/a".
    return path.substr(0, start - 1);
}

// Puts exactly one separator between the parts unless `file` brings its own: "/" and "a" give
// "/a", "d" and "a" give "d/a". An empty part adds no separator, so a bare name stays relative.
std::string Join(const std::string& directory, const std::string& file)
{
    if (directory.empty())
        return file;
    if (file.empty())
        return directory;
    if (directory.back() == kSeparator)
        return directory + file;
    return directory + kSeparator + file;
}

bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void Filename::SetFile(const Filename& file)
{
    path_ = String::FromUtf8(Join(DirectoryPart(path_.Utf8()), file.path_.Utf8()));
}

void Filename::SetDirectory(const Filename& directory)
{
    const std::string& path = path_.Utf8();
    path_ = String::FromUtf8(Join(directory.path_.Utf8(), path.substr(FileStart(path))));
}

Filename Filename::GetFile() const
{
    const std::string& path = path_.Utf8();
    return Filename(String::FromUtf8(path.substr(FileStart(path))));
}

Filename Filename::GetDirectory() const
{
    return Filename(String::FromUtf8(DirectoryPart(path_.Utf8())));
}

void Filename::ClearSuffix()
{
    const std::string& path = path_.Utf8();
    std::size_t start = FileStart(path);
    std::size_t dot = path.rfind('.');
    // A dot before the file part belongs to a directory; a dot that starts
    // the file part names a hidden file and is no suffix.
    if (dot == std::string::npos || dot <= start)
        return;
    // Only the last suffix goes: "/a/b.tar.gz" becomes "/a/b.tar".
    path_ = String::FromUtf8(path.substr(0, dot));
}

Filename operator+(const Filename& directory, const Filename& file)
{
    return Filename(String::FromUtf8(Join(directory.path_.Utf8(), file.path_.Utf8())));
}

Bool Filename::FileSelect(LONG, LONG flags, const String* title)
{
    std::string titleText = title == nullptr ? std::string() : title->Utf8();
    std::optional<std::string> answer = host::GetHostUi().SelectFile(titleText, flags, path_.Utf8());
    // Checked before the folder is taken below, so a wrong answer never claims one.
    if (answer && flags == GE_DIRECTORY && !IsDirectory(*answer)) {
        std::fprintf(stderr, "Not a directory: %s\n", answer->c_str());
        answer.reset();
    }
    // The folder a run writes into is known now: the run holds it, and
    // waits its turn on it, from here on.
    if (answer && (flags == GE_SAVE || flags == GE_DIRECTORY) &&
        !host::TakeOutputFolder(flags == GE_SAVE ? host::FolderPart(*answer) : *answer))
        answer.reset();
    // The listener hears the final outcome: a refused answer reaches it as empty, just like a
    // cancelled one.
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnSelect(titleText, flags, answer);
    // Without an answer the earlier path is left as it was.
    if (!answer)
        return 0;
    path_ = String::FromUtf8(*answer);
    return 1;
}

Bool GeFExist(const Filename& name, Bool isDirectory)
{
    const std::string path = name.GetString().Utf8();
    host::FolderEntry entry(path);
    struct stat info {};
    // A path ending in '/' has no last component, and a folder may fail to open; both cases fall
    // back to the whole path.
    const bool found = entry.Folder() >= 0 && !entry.Name().empty()
                           ? fstatat(entry.Folder(), entry.Name().c_str(), &info, 0) == 0
                           : stat(path.c_str(), &info) == 0;
    // True only when the kind matches too: an existing folder asked for as a file gives false.
    // Comparing both sides with 0 lets any nonzero `isDirectory` count as true.
    return found && (S_ISDIR(info.st_mode) != 0) == (isDirectory != 0);
}

Bool GeFKill(const Filename& name, LONG)
{
    const std::string path = name.GetString().Utf8();
    host::FolderEntry entry(path);
    if (path.empty() || entry.Folder() < 0 || entry.Name().empty())
        return 0;
    struct stat info {};
    // stat follows links here, so a link to a folder is refused as well, while unlinkat below
    // removes a link to a file and not its target.
    if (fstatat(entry.Folder(), entry.Name().c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
        return 0;
    return unlinkat(entry.Folder(), entry.Name().c_str(), 0) == 0;
}

LONG GeGetByteOrder()
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return BYTEORDER_MOTOROLA;
#else
    return BYTEORDER_INTEL;
#endif
}
