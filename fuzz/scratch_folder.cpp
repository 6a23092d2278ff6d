// A scratch folder of the fuzz target's own.
#include "scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fuzzing {

namespace {

// Never destroyed, so that the exit handler can still name it.
const std::string* folder = nullptr;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
}

}  // namespace

const std::string& ScratchFolder(const char* name)
{
    if (folder == nullptr) {
        std::string pattern = std::string("/tmp/umbrix-fuzz-") + name + "-XXXXXX";
        char* made = mkdtemp(pattern.data());
        folder = new std::string(made != nullptr ? made : "/tmp");
        if (made != nullptr)
            std::atexit(RemoveFolder);
    }
    return *folder;
}

}  // namespace fuzzing
