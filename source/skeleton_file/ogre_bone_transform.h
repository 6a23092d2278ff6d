// OGRE's playback of a skeleton file's bones, in doubles, for the keyframe
// reduction to measure what OGRE will show: a bone's transform as OGRE
// keeps it (position, orientation, scale), a keyframe read from the file
// applied to the bind pose, the interpolation between two keyframes (OGRE
// 1.12's defaults, which the file cannot change: linear position and scale,
// normalised linear rotation along the shorter path), a bone placed in its
// parent and taken out of it again, and a point skinned by a bone.
#pragma once

#include "bone_pose.h"
#include "c4d.h"
#include "linear_map.h"
#include "vector3d.h"

// A unit quaternion, w + xi + yj + zk.
struct OgreQuaternion {
    double w = 1, x = 0, y = 0, z = 0;
};

struct OgreBoneTransform {
    common::Vec3d position;
    OgreQuaternion orientation;
    common::Vec3d scale{1, 1, 1};
};

// OGRE's Quaternion::FromAngleAxis of an angle and axis the file holds.
OgreQuaternion FromAngleAxis(const AxisAngle& rotation);
// First `b`, then `a`.
OgreQuaternion operator*(const OgreQuaternion& a, const OgreQuaternion& b);
OgreQuaternion Inverse(const OgreQuaternion& q);
// `v` turned by `q`.
common::Vec3d Rotated(const OgreQuaternion& q, const common::Vec3d& v);
// The turn of a unit quaternion as a map, and OGRE's
// Quaternion::FromRotationMatrix of a rotation.
LinearMap RotationMap(const OgreQuaternion& q);
OgreQuaternion FromRotationMap(const LinearMap& rotation);

// The bind pose and a keyframe that the writer writes of a bone's matrices
// (skeleton_writer.cpp), as OGRE reads them: the bind's position, rotation
// and scale; the keyframe's applied to the bind pose `bindAsRead` of the
// matrix `bind`. A bone without a scale gets (1, 1, 1) either way.
OgreBoneTransform BindAsRead(const Matrix& bind);
OgreBoneTransform KeyframeAsRead(const OgreBoneTransform& bindAsRead, const Matrix& bind, const Matrix& value);

// A keyframe's translation, rotation and scale applied to the bind pose
// `bind`, as OGRE poses a bone: position moved, orientation turned after
// the bind orientation, scale multiplied.
OgreBoneTransform Posed(const OgreBoneTransform& bind, const common::Vec3d& translate, const OgreQuaternion& rotate,
                        const common::Vec3d& scale);
// OGRE's interpolation of two keyframes at `t` (0 at `a`, 1 at `b`).
OgreBoneTransform Interpolated(const OgreBoneTransform& a, const OgreBoneTransform& b, double t);
// A bone with the local transform `local` below a parent placed at
// `parent` (OGRE's derived transform: orientation and scale inherited).
OgreBoneTransform InParent(const OgreBoneTransform& parent, const OgreBoneTransform& local);
// The local transform that OGRE derives to `derived` below a parent placed
// at `parent`: InParent undone. The parent's scale has no zero component.
OgreBoneTransform LocalIn(const OgreBoneTransform& parent, const OgreBoneTransform& derived);
// A derived transform as a map of the object's space: x -> position +
// orientation (scale . x).
AffineMap MapOf(const OgreBoneTransform& derived);

// How a bone moves the points bound to it from its derived bind transform
// `bind` (OGRE's offset transform): a point `u` away from the bind position
// goes to Moved(posed, u).
class BoneMove {
public:
    explicit BoneMove(const OgreBoneTransform& bind);
    // The point in the object's space at the bone's derived transform `posed`.
    common::Vec3d Moved(const OgreBoneTransform& posed, const common::Vec3d& u) const;
    // The whole move at `posed` (OGRE's offset transform), `bindPosition`
    // being the derived bind position.
    AffineMap Offset(const OgreBoneTransform& posed, const common::Vec3d& bindPosition) const;
    // The largest distance between where the derived transforms `a` and `b`
    // put the `count` points `u`.
    double LargestMove(const OgreBoneTransform& a, const OgreBoneTransform& b, const common::Vec3d* u,
                       LONG count) const;

private:
    OgreQuaternion inverseOrientation_;
    common::Vec3d inverseScale_;
};

// The bound of how far two placements of a bone (derived transforms) move
// any point held at most `reach` away from the bone, by any transforms
// below it: the position's difference, and the turn between the two
// orientations and the change of scale, each over `reach`.
double MoveBound(const OgreBoneTransform& a, const OgreBoneTransform& b, double reach);
