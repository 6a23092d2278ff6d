// Setting up the sheet's scene and rendering one tile.
#include "tile_renderer.h"

#include <Ogre.h>

#include "materials.h"

namespace view {

namespace {

// Texture names are unique within a resource group, so a second target cannot be created while one
// of this name is still registered.
constexpr char kTargetName[] = "UmbrixView/Tile";
constexpr char kGridMaterial[] = "UmbrixView/Grid";
constexpr unsigned int kMultisamples = 4;  // smooth edges at small sizes
const Ogre::ColourValue kBackground(0.16f, 0.17f, 0.19f);
const Ogre::ColourValue kAmbient(0.35f, 0.35f, 0.35f);
const Ogre::ColourValue kKeyLight(0.8f, 0.8f, 0.8f);
// From above, the left and the front: the faces towards the camera are lit.
const Ogre::Vector3 kKeyLightDirection(0.45f, -0.65f, -0.6f);
const Ogre::ColourValue kGridColour(0.42f, 0.44f, 0.47f);

void AddKeyLight(Ogre::SceneManager& scene)
{
    Ogre::Light* light = scene.createLight();
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(kKeyLight);
    light->setSpecularColour(kKeyLight);
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    node->attachObject(light);
    // A directional light shines along its node's direction, and the node's place does not matter.
    // The constant is about 0.99 long, hence the normalising.
    node->setDirection(kKeyLightDirection.normalisedCopy(), Ogre::Node::TS_WORLD);
}

// Draws 2 * halfLines + 1 lines each way in the plane y = centre.y. With spacing 1 and halfLines
// 2, `reach` is 2 and `at` runs from -2 to 2: five lines each way, 20 vertices.
void AddGrid(Ogre::SceneManager& scene, const GroundGrid& grid)
{
    Ogre::ManualObject* lines = scene.createManualObject();
    lines->begin(UnlitMaterial(kGridMaterial, kGridColour), Ogre::RenderOperation::OT_LINE_LIST);
    Ogre::Real reach = grid.spacing * static_cast<Ogre::Real>(grid.halfLines);
    for (int i = -grid.halfLines; i <= grid.halfLines; ++i) {
        Ogre::Real at = grid.spacing * static_cast<Ogre::Real>(i);
        // A line list takes vertices in pairs, so the order matters: the first two make a line
        // along z, the next two one along x.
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
    Ogre::Camera* camera = scene.createCamera("UmbrixView/Camera");
    camera->setFOVy(kFieldOfView);
    // The tiles are square, so any other ratio would stretch the picture.
    camera->setAspectRatio(1);
    camera->setNearClipDistance(view.nearClip);
    camera->setFarClipDistance(view.farClip);
    Ogre::SceneNode* node = scene.getRootSceneNode()->createChildSceneNode();
    node->attachObject(camera);
    // The position comes first because lookAt turns the node from where it stands at that moment.
    node->setPosition(view.position);
    node->lookAt(view.target, Ogre::Node::TS_WORLD);
    return camera;
}

}  // namespace

std::unique_ptr<TileRenderer> TileRenderer::Create(Ogre::Root& root, Ogre::SceneManager& scene, int size,
                                                   const CameraView& view, const GroundGrid& grid, std::string* error,
                                                   Lighting lighting)
{
    std::unique_ptr<TileRenderer> renderer(new TileRenderer(root));
    renderer->size_ = size;
    try {
        // Set for both kinds of lighting, so a scene with its own lights gets this ambient light
        // too.
        scene.setAmbientLight(kAmbient);
        if (lighting == Lighting::kKeyLight)
            AddKeyLight(scene);
        AddGrid(scene, grid);
        Ogre::Camera* camera = AddCamera(scene, view);
        renderer->target_ = Ogre::TextureManager::getSingleton().createManual(
            kTargetName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, size, size, 0,
            Ogre::PF_A8R8G8B8, Ogre::TU_RENDERTARGET, nullptr, false, kMultisamples);
        Ogre::RenderTarget* target = renderer->target_->getBuffer()->getRenderTarget();
        Ogre::Viewport* viewport = target->addViewport(camera);
        viewport->setBackgroundColour(kBackground);
        viewport->setOverlaysEnabled(false);
        // renderOneFrame draws only targets that update automatically, and Render relies on it to
        // fill this one.
        target->setAutoUpdated(true);
    } catch (const Ogre::Exception& failure) {
        *error = failure.getDescription();
        return nullptr;
    }
    return renderer;
}

// Draws the scene as it stands at the call, so a pose has to be set before it. On false the tile
// may already be sized but holds no valid picture.
bool TileRenderer::Render(Picture* tile, std::string* error)
{
    try {
        // A whole frame: OGRE applies the animation states, then draws.
        root_.renderOneFrame();
        tile->width = tile->height = size_;
        // The PixelBox below only points at this memory, so it must have its full size before the
        // copy: 256 pixels a side need 65536 words. Widening before the multiplication keeps the
        // product from overflowing an int.
        tile->pixels.assign(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0);
        // One 32-bit word per pixel with alpha in the top byte, the layout cairo's ARGB32 also
        // uses, so DrawTile needs no conversion beyond setting the alpha.
        Ogre::PixelBox box(size_, size_, 1, Ogre::PF_A8R8G8B8, tile->pixels.data());
        target_->getBuffer()->getRenderTarget()->copyContentsToMemory(Ogre::Box(0, 0, size_, size_), box);
    } catch (const Ogre::Exception& failure) {
        *error = failure.getDescription();
        return false;
    }
    return true;
}

}  // namespace view
