// A path as the host's file operations use it: a descriptor of its folder
// and its last component, the folder being the run's output folder as it
// was opened (output_folder.h) when the path lies directly in it, and
// otherwise the folder its path leads to now.
#pragma once

#include <string>

namespace host {

// A new descriptor (close-on-exec) of `folder`: of the output folder as it
// was opened when `folder` names it; -1 with errno set.
int OpenFolder(const std::string& folder);

class FolderEntry {
public:
    explicit FolderEntry(const std::string& path);
    ~FolderEntry();
    FolderEntry(const FolderEntry&) = delete;
    FolderEntry& operator=(const FolderEntry&) = delete;

    // The folder's descriptor; -1 when it could not be opened, with the
    // reason in Error().
    int Folder() const { return folder_; }
    int Error() const { return error_; }
    // The last component; empty for a path that ends in '/'.
    const std::string& Name() const { return name_; }

private:
    int folder_ = -1;
    int error_ = 0;
    std::string name_;
};

// The folder part of `path` ("." for a bare name, "/" for the root's
// entries) and its last component.
std::string FolderPart(const std::string& path);
std::string LastComponent(const std::string& path);

}  // namespace host
