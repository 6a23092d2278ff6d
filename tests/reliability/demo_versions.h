// The demo's export in two versions, for runs over an earlier export that
// fail part way: the earlier files, the new ones, and what each file may
// be afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "export_run.h"
#include "scene_loader.h"

namespace reliability {

// The files each of the demo's objects needs. Body's script names the
// skin's image, which is copied beside it.
extern const std::map<std::string, std::vector<std::string>> kDemoObjectFiles;
constexpr char kSkinImage[] = "skin.png";
constexpr char kSkinScript[] = "Body.material";

// The demo document as an earlier version of it: its materials in other
// colours and Skin without its image, so that an export of it differs from
// the demo's in every file, its material scripts among them, and has no
// image.
host::DocumentPtr EarlierDemoDocument();

class DemoVersions {
public:
    // Exports, each into a fresh folder, the earlier version of the demo
    // with `earlierChoices` and the demo with `choices`, and once more the
    // demo without Skin's image, for the script written when the image
    // cannot be copied.
    DemoVersions(const ExportChoices& earlierChoices, const ExportChoices& choices);

    const std::map<std::string, std::string>& Earlier() const { return earlier_; }
    const std::map<std::string, std::string>& New() const { return new_; }
    const std::string& SkinScriptWithoutImage() const { return skinScriptWithoutImage_; }

    // Whether `name` in `after` is a new whole file: the new export's, or
    // Body's script as written when the skin's image could not be copied.
    bool IsNew(const DirectoryContents& after, const std::string& name) const;
    // The objects whose files are all new whole files.
    int WholeObjects(const DirectoryContents& after) const;
    // What a run over the earlier export lost or left half done, one
    // sentence each, empty when nothing: an earlier file gone, a file that
    // is neither the earlier one nor a new one, a file of neither export,
    // anything but a file, and a new script and the image at odds.
    std::vector<std::string> Losses(const DirectoryContents& after) const;

private:
    std::map<std::string, std::string> earlier_, new_;
    std::string skinScriptWithoutImage_;
};

}  // namespace reliability
