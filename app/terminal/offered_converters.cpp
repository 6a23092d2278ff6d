// Finding the converters the converter selector offers.
#include "offered_converters.h"

#include <unistd.h>

#include <filesystem>

#include "path_completion.h"

namespace app {

namespace {

constexpr const char* kOgreConverterPath = UMBRIX_OGRE_CONVERTER;
constexpr const char* kOwnConverterName = "umbrix-convert";
constexpr const char* kOgreLabel = "OGRE's OgreXMLConverter";
constexpr const char* kOwnLabel = "Umbrix's own umbrix-convert (the same files, faster)";
constexpr const char* kRememberedLabel = "chosen before";

bool CanRun(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// A configured path that can run wins. Otherwise only its last component is searched for on PATH,
// so "/opt/x/conv" would be looked up as "conv". The result is empty when neither can run.
std::string OgreConverter()
{
    if (CanRun(kOgreConverterPath))
        return kOgreConverterPath;
    return FindOnPath(std::filesystem::path(kOgreConverterPath).filename().string());
}

std::string OwnConverter()
{
    std::error_code error;
    // The link names the running executable itself, so the lookup depends neither on the current
    // directory nor on how the program was started. If it cannot be read, the path stays empty and
    // CanRun turns it down.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string beside = error ? std::string() : (program.parent_path() / kOwnConverterName).string();
    return CanRun(beside) ? beside : std::string();
}

}  // namespace

std::vector<OfferedConverter> OfferedConverters(const std::string& remembered)
{
    const OfferedConverter known[] = {{OgreConverter(), kOgreLabel}, {OwnConverter(), kOwnLabel}};
    std::vector<OfferedConverter> offered;
    if (!remembered.empty()) {
        std::string label = kRememberedLabel;
        // A remembered path that equals a known one keeps that one's description, with "chosen
        // before" added after a comma.
        for (const OfferedConverter& one : known)
            if (one.path == remembered)
                label = one.label + ", " + kRememberedLabel;
        offered.push_back({remembered, label});
    }
    // An empty path means the converter was not found. The remembered one is already first in the
    // list, so it is skipped here.
    for (const OfferedConverter& one : known)
        if (!one.path.empty() && one.path != remembered)
            offered.push_back(one);
    return offered;
}

}  // namespace app
