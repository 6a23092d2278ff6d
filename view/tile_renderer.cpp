// Setting up the sheet's scene and rendering one tile.
#include "tile_renderer.h"

#include <Ogre.h>

#include "materials.h"

namespace view {

namespace {

constexpr char TARGET_NAME[] = "UmbrixView/Tile";
// The grid's colour is lighter than the background, so its lines stand out from it.
constexpr char GRID_MATERIAL[] = "UmbrixView/Grid";
constexpr unsigned int MULTISAMPLES = 4;  // smooth edges at small sizes
const Ogre::ColourValue BACKGROUND(0.16f, 0.17f, 0.19f);
const Ogre::ColourValue AMBIENT(0.35f, 0.35f, 0.35f);
const Ogre::ColourValue KEY_LIGHT(0.8f, 0.8f, 0.8f);
// From above, the left and the front: the faces towards the camera are lit.
const Ogre::Vector3 KEY_LIGHT_DIRECTION(0.45f, -0.65f, -0.6f);
const Ogre::ColourValue GRID_COLOUR(0.42f, 0.44f, 0.47f);

// A directional light has no place, only a direction, which it takes from its node; hence the node
// is turned but never positioned.
void AddLight(Ogre::SceneManager& scene)
{
    scene.setAmbientLight(AMBIENT);
    Ogre::Light* light = scene.createLight();
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(KEY_LIGHT);
    light->setSpecularColour(KEY_LIGHT);
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    node->attachObject(light);
    node->setDirection(KEY_LIGHT_DIRECTION.normalisedCopy(), Ogre::Node::TS_WORLD);
}

void AddGrid(Ogre::SceneManager& scene, const GroundGrid& grid)
{
    Ogre::ManualObject* lines = scene.createManualObject();
    lines->begin(UnlitMaterial(GRID_MATERIAL, GRID_COLOUR), Ogre::RenderOperation::OT_LINE_LIST);
    // With 5 half lines spaced 0.5 apart the grid reaches 2.5 from its centre, and the loop runs
    // from -5 to 5: 11 lines each way.
    Ogre::Real reach = grid.spacing * static_cast<Ogre::Real>(grid.halfLines);
    for (int i = -grid.halfLines; i <= grid.halfLines; ++i) {
        Ogre::Real at = grid.spacing * static_cast<Ogre::Real>(i);
        // A line list takes its vertices in pairs: the first pair is a line along z, the second
        // one along x, so each round adds two lines.
        lines->position(grid.centre + Ogre::Vector3(at, 0, -reach));
        lines->position(grid.centre + Ogre::Vector3(at, 0, reach));
        lines->position(grid.centre + Ogre::Vector3(-reach, 0, at));
        lines->position(grid.centre + Ogre::Vector3(reach, 0, at));
    }
    lines->end();
    scene.getRootSceneNode()->attachObject(lines);
}

Ogre::Camera* AddCamera(Ogre::SceneManager& scene, const CameraView& view)
{
    // Camera names are unique within a scene manager, so a second Create on the same scene throws
    // here and returns null with the reason.
    Ogre::Camera* camera = scene.createCamera("UmbrixView/Camera");
    camera->setFOVy(FIELD_OF_VIEW);
    // The target is square; another ratio would stretch the picture.
    camera->setAspectRatio(1);
    camera->setNearClipDistance(view.nearClip);
    camera->setFarClipDistance(view.farClip);
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);
    node->setPosition(view.position);
    // The turn is worked out from where the node stands, so the position has to be set first.
    node->lookAt(view.target, Ogre::Node::TS_WORLD);
    return camera;
}

}  // namespace

std::unique_ptr<TileRenderer> TileRenderer::Create(Ogre::Root& root, Ogre::SceneManager& scene, int size,
                                                   const CameraView& view, const GroundGrid& grid, std::string* error)
{
    std::unique_ptr<TileRenderer> renderer(new TileRenderer(root));
    renderer->size_ = size;
    try {
        AddLight(scene);
        AddGrid(scene, grid);
        Ogre::Camera* camera = AddCamera(scene, view);
        // The pixel format is that of Picture's words, so Render can copy without converting
        // colours. The 0 asks for no mipmaps.
        renderer->target_ = Ogre::TextureManager::getSingleton().createManual(
            TARGET_NAME, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, size, size, 0,
            Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET, nullptr, false, MULTISAMPLES);
        Ogre::RenderTarget* target = renderer->target_->getBuffer()->getRenderTarget();
        Ogre::Viewport* viewport = target->addViewport(camera);
        viewport->setBackgroundColour(BACKGROUND);
        viewport->setOverlaysEnabled(false);
        // renderOneFrame draws only the targets that update automatically, and Render relies on it
        // to fill this one.
        target->setAutoUpdated(true);
    } catch (const Ogre::Exception& failure) {
        *error = failure.getDescription();
        return nullptr;
    }
    return renderer;
}

// Call Pose first; the picture shows whatever the animation states say at this moment. Use the
// tile only when the result is true, as a failure can leave it unchanged or sized but not filled.
bool TileRenderer::Render(Picture* tile, std::string* error)
{
    try {
        // A whole frame: OGRE applies the animation states, then draws.
        root_.renderOneFrame();
        tile->width = tile->height = size_;
        // The memory must have its full size before the PixelBox is made, for the box only points
        // into it and the copy writes through that pointer.
        tile->pixels.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
        Ogre::PixelBox box(size_, size_, 1, Ogre::PF_A8R8G8B8, tile->pixels.data());
        target_->getBuffer()->getRenderTarget()->copyContentsToMemory(Ogre::Box(0, 0, size_, size_), box);
    } catch (const Ogre::Exception& failure) {
        *error = failure.getDescription();
        return false;
    }
    return true;
}

}  // namespace view
