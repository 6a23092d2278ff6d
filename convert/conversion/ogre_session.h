// OGRE set up headless for one conversion, as OgreXMLConverter sets it up:
// its log, resource groups, LOD strategies, mesh, material and skeleton
// managers, and the default hardware buffer manager (no render system),
// taken down again in its order.
#pragma once

#include <memory>
#include <string>

namespace convert {

class OgreSession {
public:
    // `logFile`: where OGRE's log goes; empty: nowhere.
    explicit OgreSession(const std::string& logFile);
    ~OgreSession();
    OgreSession(const OgreSession&) = delete;
    OgreSession& operator=(const OgreSession&) = delete;

    // A line in the log (where there is one).
    void Log(const std::string& line) const;

private:
    struct Managers;
    std::unique_ptr<Managers> managers_;
};

}  // namespace convert
