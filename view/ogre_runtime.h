// OGRE started for off-screen rendering: its log kept off the terminal and
// out of the current folder, the fixed-function GL render system and the
// image codecs loaded as plug-ins, one hidden window for the GL context,
// and one scene manager.
#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <OgreLog.h>

namespace Ogre {
class LogManager;
class Root;
class SceneManager;
}  // namespace Ogre

namespace view {

// Takes OGRE's log messages: passes them to standard error when asked,
// writes each of the thread that made the relay as a line to the log
// channel (the program keeps the last one, which tells what OGRE did when
// it died: a line of another thread, which may come at any moment, would
// hide it), and keeps the errors, for the cases OGRE only logs instead of
// throwing.
class LogRelay : public Ogre::LogListener {
public:
    LogRelay(bool verbose, int channel) : verbose_(verbose), channel_(channel) {}
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool maskDebug,
                       const Ogre::String& logName, bool& skipThisMessage) override;
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    bool verbose_;
    int channel_;  // -1: none
    std::thread::id loader_ = std::this_thread::get_id();
    std::vector<std::string> errors_;
};

class OgreRuntime {
public:
    // Null with `error` set (OGRE's reason) when OGRE cannot start.
    // `logChannel`: a descriptor for the log's lines, or -1.
    static std::unique_ptr<OgreRuntime> Start(bool verbose, int logChannel, std::string* error);
    ~OgreRuntime();
    OgreRuntime(const OgreRuntime&) = delete;
    OgreRuntime& operator=(const OgreRuntime&) = delete;

    Ogre::Root& Root() { return *root_; }
    Ogre::SceneManager& Scene() { return *scene_; }
    const LogRelay& Log() const { return relay_; }

private:
    OgreRuntime(bool verbose, int logChannel);
    LogRelay relay_;
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    Ogre::SceneManager* scene_ = nullptr;
};

}  // namespace view
