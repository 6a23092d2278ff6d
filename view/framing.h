// Where the camera stands and where the ground grid lies, so that every
// pose of the sheet fits the picture at one scale.
#pragma once

#include <OgreAxisAlignedBox.h>
#include <OgreMath.h>
#include <OgreVector.h>

namespace view {

// The camera looks at the front (from +Z towards -Z, OGRE's usual facing),
// from a little above, so the ground grid shows and heights stay readable.
const Ogre::Degree kViewElevation(20);
const Ogre::Degree kFieldOfView(35);  // vertical and horizontal: tiles are square
// The bounds of all poses fill this share of the picture's larger side.
constexpr double kFrameFill = 0.8;

struct CameraView {
    Ogre::Vector3 position, target;
    Ogre::Real nearClip = 0, farClip = 0;
};

// The camera that shows all of `bounds`, centred, filling kFrameFill.
CameraView FrameBounds(const Ogre::AxisAlignedBox& bounds);

// False when the camera's numbers ran out of range (bounds too large for
// floats to frame): OGRE can render nothing from it.
bool CanRender(const CameraView& view);

struct GroundGrid {
    Ogre::Real height = 0;   // at the lowest point of all poses
    Ogre::Real spacing = 1;  // 1, 2 or 5 times a power of ten
    Ogre::Vector3 centre;    // on a grid line crossing
    int halfLines = 1;       // lines each side of the centre
};

GroundGrid GridUnder(const Ogre::AxisAlignedBox& bounds);

// Bounds that can be framed: a unit box for none, some size for a point.
Ogre::AxisAlignedBox FrameableBounds(const Ogre::AxisAlignedBox& bounds);

}  // namespace view
