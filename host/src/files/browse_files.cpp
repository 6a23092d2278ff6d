// BrowseFiles: the entries of a directory, read at Init and handed out in
// the order of their names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "c4d_file.h"
#include "files/folder_entry.h"
#include "memory/no_throw.h"

// Takes a snapshot of a folder, so that stepping through it does no further directory reads and
// sees no later changes. Init fills and sorts the entries, Next moves a one-based position along
// them, and Current gives the entry just before that position to the public queries. Those
// therefore need a successful GetNext first, and answer with an empty name or false until then.
class BrowseFiles::Impl {
public:
    struct Entry {
        std::string name;
        bool directory;
        bool regular;
    };

    void Init(const std::string& directory)
    {
        // A repeated Init starts over: the old entries go and the position returns to before the
        // first.
        entries_.clear();
        next_ = 0;
        // A read that fails midway leaves no partial list; the browser then behaves as for an
        // empty folder.
        if (!host::WithoutThrowing([&] { Read(directory); }))
            entries_.clear();
    }
    bool Next()
    {
        // At the end the position stays put, so Current keeps giving the last entry after Next has
        // returned false.
        if (next_ >= entries_.size())
            return false;
        ++next_;
        return true;
    }
    // The entry that the last Next stepped to; null before the first.
    const Entry* Current() const { return next_ == 0 ? nullptr : &entries_[next_ - 1]; }

private:
    // The folder is the run's output folder as it was opened, when it names it.
    void Read(const std::string& directory)
    {
        const int folder = host::OpenFolder(directory);
        DIR* listing = folder >= 0 ? fdopendir(folder) : nullptr;
        if (listing == nullptr) {
            // fdopendir takes over the descriptor only when it succeeds; after a failure it must
            // be closed here.
            if (folder >= 0)
                close(folder);
            return;
        }
        while (dirent* entry = readdir(listing)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            struct stat info {};
            // With flags 0 links are followed, so a link to a folder counts as a directory. An
            // entry whose stat fails, such as a dangling link, is still listed but is neither
            // directory nor file.
            const bool known = fstatat(folder, name.c_str(), &info, 0) == 0;
            entries_.push_back({std::move(name), known && S_ISDIR(info.st_mode), known && S_ISREG(info.st_mode)});
        }
        // This closes `folder` too, which the stream owns.
        closedir(listing);
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    }

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

BrowseFiles::BrowseFiles() : impl_(new (std::nothrow) Impl) {}

BrowseFiles::~BrowseFiles() = default;

BrowseFiles* BrowseFiles::Alloc()
{
    BrowseFiles* browser = new (std::nothrow) BrowseFiles;
    if (browser != nullptr && !browser->impl_) {
        delete browser;
        return nullptr;
    }
    return browser;
}

void BrowseFiles::Free(BrowseFiles*& browser)
{
    delete browser;
    browser = nullptr;
}

void BrowseFiles::Init(const Filename& directory)
{
    impl_->Init(directory.GetString().Utf8());
}

Bool BrowseFiles::GetNext()
{
    return impl_->Next();
}

Filename BrowseFiles::GetFilename() const
{
    const Impl::Entry* entry = impl_->Current();
    return entry == nullptr ? Filename() : Filename(String::FromUtf8(entry->name));
}

Bool BrowseFiles::IsDir() const
{
    const Impl::Entry* entry = impl_->Current();
    return entry != nullptr && entry->directory;
}

Bool BrowseFiles::IsFile() const
{
    const Impl::Entry* entry = impl_->Current();
    return entry != nullptr && entry->regular;
}
