// OGRE started for off-screen rendering: its log kept off the terminal and
// out of the current folder, the fixed-function GL render system and the
// image codecs loaded as plug-ins, one hidden window for the GL context,
// and one scene manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <OgreLog.h>

namespace Ogre {
class LogManager;
class Root;
class SceneManager;
}  // namespace Ogre

namespace view {

// Takes OGRE's log messages: passes them to standard error when asked and
// keeps the errors, for the cases OGRE only logs instead of throwing.
class LogRelay : public Ogre::LogListener {
public:
    explicit LogRelay(bool verbose) : verbose_(verbose) {}
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    bool verbose_;
    std::vector<std::string> errors_;
};

class OgreRuntime {
public:
    // Null with `error` set (OGRE's reason) when OGRE cannot start.
    static std::unique_ptr<OgreRuntime> Start(bool verbose, std::string* error);
    ~OgreRuntime();
    OgreRuntime(const OgreRuntime&) = delete;
    OgreRuntime& operator=(const OgreRuntime&) = delete;

    Ogre::Root& Root() { return *root_; }
    Ogre::SceneManager& Scene() { return *scene_; }
    const LogRelay& Log() const { return relay_; }

private:
    explicit OgreRuntime(bool verbose);
    LogRelay relay_;
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    Ogre::SceneManager* scene_ = nullptr;
};

}  // namespace view
