// The sheet's scene around the entity (one key light, or the lights the
// scene brings, and ambient, the ground grid, the framed camera) and the
// off-screen target each pose is rendered into and read back from.
#pragma once

#include <memory>
#include <string>

#include <OgreTexture.h>

#include "framing.h"
#include "picture.h"

namespace Ogre {
class Camera;
class Root;
class SceneManager;
}  // namespace Ogre

namespace view {

// What lights the pictures besides the ambient light: the sheet's one key
// light, or the lights a loaded scene brings.
enum class Lighting { kKeyLight, kSceneLights };

class TileRenderer {
public:
    // Lights the scene, lays the grid and frames the camera; null with
    // OGRE's reason in `error` when the target cannot be made.
    static std::unique_ptr<TileRenderer> Create(Ogre::Root& root, Ogre::SceneManager& scene, int size,
                                                const CameraView& view, const GroundGrid& grid, std::string* error,
                                                Lighting lighting = Lighting::kKeyLight);

    // Renders the scene as it is posed now into a picture of size x size.
    bool Render(Picture* tile, std::string* error);

private:
    TileRenderer(Ogre::Root& root) : root_(root) {}
    Ogre::Root& root_;
    Ogre::TexturePtr target_;
    int size_ = 0;
};

}  // namespace view
