// ogre_scene_check FOLDER SCENE: loads the scene file SCENE (a file name in
// FOLDER) the way an OGRE application does: FOLDER a resource location,
// its material scripts parsed, OGRE's own DotScene loader (Plugin_DotScene)
// reading SCENE into a scene manager of OGRE's GL render system, on the
// display of umbrix-view's session (an Xvfb of its own without one). Then
// it says what OGRE made of it, with every placement derived through the
// scene graph, one line each, tab-separated:
//   error   <what OGRE logged as an error, or an exception>
//   entity  <name> <mesh> <world box: min x y z max x y z> <mesh box: min x y z max x y z>
//   node    <name> <derived position x y z> <derived orientation w x y z> <derived scale x y z>
//   light   <name> <point|spot|directional> <position x y z> <direction x y z>
//           <diffuse r g b> <specular r g b> <inner> <outer> <falloff>
//           <range> <constant> <linear> <quadratic> <shadows 0|1>
//   camera  <name> <position x y z> <direction x y z> <up x y z> <fovy> <aspect> <near> <far>
// Angles in radians. Exit status 0 when nothing went wrong, 1 when
// something did, 2 when OGRE could not be set up.
#include <Ogre.h>
#include <OgreCodec.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "display_session.h"
#include "ogre_runtime.h"
#include "report_fields.h"

namespace {

constexpr const char* kGroup = "UmbrixSceneCheck";
constexpr const char* kDotScenePlugin = OGRE_PLUGIN_DIR "/Plugin_DotScene";
// OGRE's log lines go nowhere but to its errors, which the report lists.
constexpr int kNoLogChannel = -1;

std::string Numbers(const Ogre::Vector3& v)
{
    std::ostringstream text;
    text.precision(std::cout.precision());
    text << v.x << '\t' << v.y << '\t' << v.z;
    return text.str();
}

std::string Numbers(const Ogre::Quaternion& q)
{
    std::ostringstream text;
    text.precision(std::cout.precision());
    text << q.w << '\t' << q.x << '\t' << q.y << '\t' << q.z;
    return text.str();
}

std::string Numbers(const Ogre::ColourValue& c)
{
    return Numbers(Ogre::Vector3(c.r, c.g, c.b));
}

std::string Numbers(const Ogre::AxisAlignedBox& box)
{
    return Numbers(box.getMinimum()) + '\t' + Numbers(box.getMaximum());
}

const char* TypeName(Ogre::Light::LightTypes type)
{
    switch (type) {
    case Ogre::Light::LT_SPOTLIGHT: return "spot";
    case Ogre::Light::LT_DIRECTIONAL: return "directional";
    default: return "point";
    }
}

void ReportScene(Ogre::SceneManager& scene)
{
    for (const auto& named : scene.getMovableObjects("Entity")) {
        auto* entity = static_cast<Ogre::Entity*>(named.second);
        std::cout << "entity\t" << Field(entity->getName()) << '\t' << Field(entity->getMesh()->getName()) << '\t'
                  << Numbers(entity->getWorldBoundingBox(true)) << '\t' << Numbers(entity->getMesh()->getBounds())
                  << '\n';
    }
    for (Ogre::Node* child : scene.getRootSceneNode()->getChildren())
        std::cout << "node\t" << Field(child->getName()) << '\t' << Numbers(child->_getDerivedPosition()) << '\t'
                  << Numbers(child->_getDerivedOrientation()) << '\t' << Numbers(child->_getDerivedScale()) << '\n';
    for (const auto& named : scene.getMovableObjects("Light")) {
        auto* light = static_cast<Ogre::Light*>(named.second);
        std::cout << "light\t" << Field(light->getName()) << '\t' << TypeName(light->getType()) << '\t'
                  << Numbers(light->getDerivedPosition()) << '\t' << Numbers(light->getDerivedDirection()) << '\t'
                  << Numbers(light->getDiffuseColour()) << '\t' << Numbers(light->getSpecularColour()) << '\t'
                  << light->getSpotlightInnerAngle().valueRadians() << '\t'
                  << light->getSpotlightOuterAngle().valueRadians() << '\t' << light->getSpotlightFalloff() << '\t'
                  << light->getAttenuationRange() << '\t' << light->getAttenuationConstant() << '\t'
                  << light->getAttenuationLinear() << '\t' << light->getAttenuationQuadric() << '\t'
                  << light->getCastShadows() << '\n';
    }
    for (const auto& named : scene.getCameras()) {
        Ogre::Camera* camera = named.second;
        std::cout << "camera\t" << Field(camera->getName()) << '\t' << Numbers(camera->getDerivedPosition()) << '\t'
                  << Numbers(camera->getDerivedDirection()) << '\t' << Numbers(camera->getDerivedUp()) << '\t'
                  << camera->getFOVy().valueRadians() << '\t' << camera->getAspectRatio() << '\t'
                  << camera->getNearClipDistance() << '\t' << camera->getFarClipDistance() << '\n';
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ogre_scene_check FOLDER SCENE\n";
        return 2;
    }
    std::string reason;
    std::unique_ptr<view::DisplaySession> display = view::DisplaySession::Open(false, &reason);
    std::unique_ptr<view::OgreRuntime> ogre = display ? view::OgreRuntime::Start(false, kNoLogChannel, &reason) : nullptr;
    if (!ogre) {
        std::cout << "error\t" << Field(reason) << '\n';
        return 2;
    }
    std::cout.precision(9);
    std::vector<std::string> errors;
    try {
        ogre->Root().loadPlugin(kDotScenePlugin);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(argv[1], "FileSystem", kGroup);
        groups.initialiseResourceGroup(kGroup);
        groups.setWorldResourceGroupName(kGroup);
        Ogre::Codec* loader = Ogre::Codec::getCodec("scene");
        if (loader == nullptr)
            throw Ogre::Exception(Ogre::Exception::ERR_ITEM_NOT_FOUND, "no DotScene loader", "ogre_scene_check");
        Ogre::DataStreamPtr stream = groups.openResource(argv[2], kGroup);
        loader->decode(stream, Ogre::Any(ogre->Scene().getRootSceneNode()));
        ogre->Scene().getRootSceneNode()->_update(true, false);
        ReportScene(ogre->Scene());
    } catch (const Ogre::Exception& failure) {
        errors.push_back(failure.getDescription());
    }
    errors.insert(errors.end(), ogre->Log().Errors().begin(), ogre->Log().Errors().end());
    for (const std::string& error : errors)
        std::cout << "error\t" << Field(error) << '\n';
    return errors.empty() ? 0 : 1;
}
