// Listing a folder's FIFOs, devices and sockets once.
#include "special_files.h"

#include <algorithm>
#include <memory>

#include "lists/text_bytes.h"

namespace {

// Answers whether a name is a special file from a listing of its folder, made at the first
// question and kept in folders_; later questions about that folder are a search in memory and do
// not see changes on disk. A listing that failed is kept too, and Holds then answers true for
// every name in that folder.
struct BrowserDeleter {
    void operator()(BrowseFiles* browser) const { BrowseFiles::Free(browser); }
};

}  // namespace

bool SpecialFiles::Holds(const Filename& name)
{
    const Filename directory = name.GetDirectory();
    // A file named without a folder lies in the current one.
    const Folder& folder = Listed(directory.Content() ? directory : Filename("."));
    const std::string file = BytesOf(name.GetFile().GetString());
    return !folder.listed || std::binary_search(folder.special.begin(), folder.special.end(), file);
}

const SpecialFiles::Folder& SpecialFiles::Listed(const Filename& folder)
{
    const std::string path = BytesOf(folder.GetString());
    for (const Folder& known : folders_)
        if (known.path == path)
            return known;
    Folder listing{path, false, {}};
    std::unique_ptr<BrowseFiles, BrowserDeleter> browser(BrowseFiles::Alloc());
    if (browser) {
        browser->Init(folder);
        while (browser->GetNext())
            if (!browser->IsDir() && !browser->IsFile())
                listing.special.push_back(BytesOf(browser->GetFilename().GetString()));
        // The binary search in Holds needs this order.
        std::sort(listing.special.begin(), listing.special.end());
        listing.listed = true;
    }
    folders_.push_back(std::move(listing));
    // Valid until another folder is added, since push_back may move the entries.
    return folders_.back();
}
