// The host's record of the meshes an export converted: every launch of a
// program on an OGRE XML mesh (NAME.mesh.xml) that succeeded and left the
// binary NAME.mesh beside it, with the XML skeleton of the mesh when the
// run converted one (NAME.skeleton.xml, its binary NAME.skeleton beside
// it); the scene files it wrote (NAME.scene); and whether the OGRE XML
// files written were given to any program at all. Events go on to the
// next listener (the transcript) unchanged.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host_ui.h"

namespace app {

struct ConvertedMesh {
    std::string binary;       // NAME.mesh
    std::string skeletonXml;  // NAME.skeleton.xml, converted by this run; "" when none was
};

class ConvertedMeshes : public host::EventListener {
public:
    explicit ConvertedMeshes(host::EventListener* next) : next_(next) {}

    // The binary meshes, each once, in the order they were converted.
    std::vector<ConvertedMesh> Meshes() const;
    // The scene files written whole, each once, in the order written.
    const std::vector<std::string>& Scenes() const { return scenes_; }
    // The OGRE XML files (NAME.mesh.xml, NAME.skeleton.xml) written whole:
    // how many, and the first.
    std::size_t WrittenXmlCount() const { return writtenXmlCount_; }
    const std::string& FirstWrittenXml() const { return firstWrittenXml_; }
    // Programs launched, whatever their outcome.
    std::size_t Launches() const { return launches_; }

    void OnDialog(const std::string& title, LONG result) override;
    void OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path) override;
    void OnMessage(const std::string& text) override;
    void OnConsole(const std::string& text) override;
    void OnLaunch(const std::string& program, const std::string& argument, bool ok) override;
    void OnResult(LONG value) override;
    void OnStatus(const std::string& text) override;
    void OnFailure(const host::HostFailure& failure) override;
    void OnWritten(const std::string& path) override;

private:
    host::EventListener* next_;
    std::vector<std::string> meshes_;
    std::vector<std::string> scenes_;
    std::set<std::string> convertedSkeletons_;
    std::size_t writtenXmlCount_ = 0;
    std::string firstWrittenXml_;
    std::size_t launches_ = 0;
};

}  // namespace app
