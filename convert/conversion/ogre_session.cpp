// The singletons OGRE's serializers and resources need, created and
// deleted in OgreXMLConverter's order.
#include "ogre_session.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreIteratorWrapper.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>

namespace convert {

// Owns OGRE's singletons for as long as a session lives. The constructor fills the struct member
// by member, the log first, and the destructor empties it in an explicit order instead of leaving
// that to the members. Log goes through OGRE's global log manager, so it works only while a
// session exists.
struct OgreSession::Managers {
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::ResourceGroupManager> resourceGroups;
    std::unique_ptr<Ogre::Math> math;
    std::unique_ptr<Ogre::LodStrategyManager> lodStrategies;
    std::unique_ptr<Ogre::MeshManager> meshes;
    std::unique_ptr<Ogre::MaterialManager> materials;
    std::unique_ptr<Ogre::SkeletonManager> skeletons;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
};

OgreSession::OgreSession(const std::string& logFile) : managers_(std::make_unique<Managers>())
{
    Managers& m = *managers_;
    m.log = std::make_unique<Ogre::LogManager>();
    // With no log file the name is only a label, as the last argument suppresses the file.
    m.log->createLog(logFile.empty() ? "umbrix-convert" : logFile, true, false, logFile.empty());
    m.resourceGroups = std::make_unique<Ogre::ResourceGroupManager>();
    m.math = std::make_unique<Ogre::Math>();
    m.lodStrategies = std::make_unique<Ogre::LodStrategyManager>();
    m.meshes = std::make_unique<Ogre::MeshManager>();
    m.materials = std::make_unique<Ogre::MaterialManager>();
    m.materials->initialise();
    m.skeletons = std::make_unique<Ogre::SkeletonManager>();
    m.buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
}

OgreSession::~OgreSession()
{
    // Passes queue their updates in static lists, which are worked off while the managers still
    // exist.
    Ogre::Pass::processPendingPassUpdates();
    Managers& m = *managers_;
    m.skeletons.reset();
    m.materials.reset();
    m.meshes.reset();
    // Implicit destruction would take the buffer manager first, as the last member; here it
    // outlives the meshes whose buffers it made.
    m.buffers.reset();
    m.lodStrategies.reset();
    m.math.reset();
    m.resourceGroups.reset();
    m.log.reset();
}

void OgreSession::Log(const std::string& line) const
{
    Ogre::LogManager::getSingleton().logMessage(line);
}

}  // namespace convert
