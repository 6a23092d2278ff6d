// Recording the converted meshes from the host's launch events.
#include "converted_meshes.h"

#include <algorithm>
#include <filesystem>

namespace app {

namespace {

// Listens to the host's events and keeps the paths of what an export converted and wrote. OnLaunch
// and OnWritten do the recording; the other handlers only forward, and every handler passes its
// event on when there is a next listener. Meshes joins binaries and skeletons when it is asked, so
// either may have been converted first.
constexpr char kXmlMeshEnding[] = ".mesh.xml";
constexpr char kXmlSkeletonEnding[] = ".skeleton.xml";
constexpr std::size_t kXmlEndingLength = 4;  // ".xml"
constexpr char kBinaryMeshEnding[] = ".mesh";
constexpr char kSceneEnding[] = ".scene";

// The size is compared first, as the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The skeleton the export writes beside NAME.mesh.xml: NAME.skeleton.xml.
std::string SkeletonXmlOf(const std::string& binary)
{
    // sizeof counts the terminating zero, hence the - 1: "a/b.mesh" loses five characters and
    // becomes "a/b.skeleton.xml". The name must end in ".mesh", as those in meshes_ do.
    return binary.substr(0, binary.size() - (sizeof kBinaryMeshEnding - 1)) + kXmlSkeletonEnding;
}

}  // namespace

std::vector<ConvertedMesh> ConvertedMeshes::Meshes() const
{
    std::vector<ConvertedMesh> meshes;
    for (const std::string& binary : meshes_) {
        std::string skeleton = SkeletonXmlOf(binary);
        meshes.push_back({binary, convertedSkeletons_.count(skeleton) ? skeleton : ""});
    }
    return meshes;
}

// A successful launch is not enough: "a/b.mesh.xml" without its last four characters is
// "a/b.mesh", and that file must exist to be recorded. The launch counter goes up before these
// checks, so failed launches count too.
void ConvertedMeshes::OnLaunch(const std::string& program, const std::string& argument, bool ok)
{
    ++launches_;
    // With an error code is_regular_file reports trouble as false instead of throwing out of the
    // event.
    std::error_code error;
    if (ok && EndsWith(argument, kXmlSkeletonEnding) &&
        std::filesystem::is_regular_file(argument.substr(0, argument.size() - kXmlEndingLength), error))
        convertedSkeletons_.insert(argument);
    if (ok && EndsWith(argument, kXmlMeshEnding)) {
        std::string binary = argument.substr(0, argument.size() - kXmlEndingLength);
        if (std::filesystem::is_regular_file(binary, error) &&
            std::find(meshes_.begin(), meshes_.end(), binary) == meshes_.end())
            meshes_.push_back(binary);
    }
    if (next_)
        next_->OnLaunch(program, argument, ok);
}

void ConvertedMeshes::OnDialog(const std::string& title, LONG result)
{
    if (next_)
        next_->OnDialog(title, result);
}

void ConvertedMeshes::OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path)
{
    if (next_)
        next_->OnSelect(title, mode, path);
}

void ConvertedMeshes::OnMessage(const std::string& text)
{
    if (next_)
        next_->OnMessage(text);
}

void ConvertedMeshes::OnConsole(const std::string& text)
{
    if (next_)
        next_->OnConsole(text);
}

void ConvertedMeshes::OnResult(LONG value)
{
    if (next_)
        next_->OnResult(value);
}

void ConvertedMeshes::OnStatus(const std::string& text)
{
    if (next_)
        next_->OnStatus(text);
}

void ConvertedMeshes::OnFailure(const host::HostFailure& failure)
{
    if (next_)
        next_->OnFailure(failure);
}

void ConvertedMeshes::OnWritten(const std::string& path)
{
    if (EndsWith(path, kXmlMeshEnding) || EndsWith(path, kXmlSkeletonEnding)) {
        // The old value is tested, so only the first path is kept. A file written twice counts
        // twice, unlike the scenes below.
        if (writtenXmlCount_++ == 0)
            firstWrittenXml_ = path;
    }
    if (EndsWith(path, kSceneEnding) && std::find(scenes_.begin(), scenes_.end(), path) == scenes_.end())
        scenes_.push_back(path);
    if (next_)
        next_->OnWritten(path);
}

}  // namespace app
