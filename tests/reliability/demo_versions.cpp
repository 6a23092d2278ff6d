// The demo's earlier and new export, and what a run over the earlier one
// may leave.
#include "demo_versions.h"

#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "export_checks.h"

namespace reliability {

const std::map<std::string, std::vector<std::string>> kDemoObjectFiles = {
    {"Body", {"Body.mesh.xml", "Body.skeleton.xml", kSkinScript}},
    {"Props", {"Props.mesh.xml", "Props.material"}},
};

namespace {

// The demo's scene text with each of `changes` (text, replacement) made;
// a text that is not there fails the test.
host::DocumentPtr ChangedDemo(const std::vector<std::pair<std::string, std::string>>& changes)
{
    // The changes are made one after another on this copy, so a later one searches text already
    // altered by those before it. Only the first occurrence of each is replaced.
    std::string text(host::DemoSceneText());
    for (const auto& [from, to] : changes) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // EXPECT_NE lets the function go on, and replace would throw for a position of npos.
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return testing_support::SceneFromJson(text);
}

std::map<std::string, std::string> CleanExport(host::DocumentPtr document, const ExportChoices& choices)
{
    // The plug-in's folder is kept apart from the target, so that a preferences file written there
    // does not turn up among the exported files.
    testing_support::TempDir home, out;
    RunExport(document.get(), out.Path(), choices, home.Path());
    return ReadDirectory(out.Path()).files;
}

}  // namespace

host::DocumentPtr EarlierDemoDocument()
{
    // The searched texts must match the demo's scene text to the character, spaces included.
    return ChangedDemo({{R"({ "name": "Skin", "texture": "skin.png" })", R"({ "name": "Skin", "color": [0.9, 0.7, 0.6] })"},
                        {R"("color": [0.55, 0.35, 0.2])", R"("color": [0.5, 0.3, 0.1])"},
                        {R"("color": [0.6, 0.62, 0.65])", R"("color": [0.7, 0.7, 0.7])"}});
}

DemoVersions::DemoVersions(const ExportChoices& earlierChoices, const ExportChoices& choices)
    : earlier_(CleanExport(EarlierDemoDocument(), earlierChoices)),
      new_(CleanExport(host::MakeDemoDocument(), choices))
{
    std::map<std::string, std::string> imageless =
        CleanExport(ChangedDemo({{R"("texture": "skin.png")", R"("texture": "no-such-image.png")"}}), choices);
    skinScriptWithoutImage_ = imageless[kSkinScript];
}

bool DemoVersions::IsNew(const DirectoryContents& after, const std::string& name) const
{
    auto found = after.files.find(name);
    auto fresh = new_.find(name);
    return found != after.files.end() && fresh != new_.end() &&
           (found->second == fresh->second || (name == kSkinScript && found->second == skinScriptWithoutImage_));
}

int DemoVersions::WholeObjects(const DirectoryContents& after) const
{
    int whole = 0;
    for (const auto& [object, files] : kDemoObjectFiles)
        whole += std::all_of(files.begin(), files.end(), [&](const std::string& name) { return IsNew(after, name); });
    return whole;
}

std::vector<std::string> DemoVersions::Losses(const DirectoryContents& after) const
{
    std::vector<std::string> losses;
    for (const std::string& other : after.others)
        losses.push_back(other + " is no file");
    for (const auto& [name, content] : earlier_)
        if (!after.files.count(name))
            losses.push_back(name + " is gone");
    for (const auto& [name, content] : after.files) {
        auto fresh = new_.find(name);
        auto earlier = earlier_.find(name);
        if (fresh == new_.end())
            losses.push_back(name + " is a file of neither export");
        else if (!IsNew(after, name) && (earlier == earlier_.end() || content != earlier->second))
            losses.push_back(name + " is neither the earlier file nor a new one: " +
                             testing_support::FirstDifference(fresh->second, content));
    }
    auto script = after.files.find(kSkinScript);
    const bool image = after.files.count(kSkinImage) != 0;
    if (script != after.files.end() && script->second == new_.at(kSkinScript) && !image)
        losses.push_back(std::string(kSkinScript) + " names " + kSkinImage + ", which is not there");
    if (script != after.files.end() && script->second == skinScriptWithoutImage_ && image)
        losses.push_back(std::string(kSkinImage) + " is there, but " + kSkinScript + " goes without it");
    return losses;
}

}  // namespace reliability
