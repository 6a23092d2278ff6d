// OGRE's readBones, createHierarchy, readBones2, readAnimations,
// readKeyFrames and readSkeletonAnimationLinks, over the kept tree. Numbers
// OGRE reads whether or not they are there are required; a scale given by
// x alone, which OGRE would give a y and z of 0, is refused.
#include "skeleton_assembly.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>

#include <algorithm>
#include <limits>

#include "attribute_values.h"

namespace convert {
namespace {

// Builds an OGRE skeleton from the element tree in passes that depend on each other. All bones are
// created first, because the hierarchy, the bind pose and the animation tracks look them up by
// name. The bones are then linked and posed, and animations and links to other skeletons follow.
// Small helpers read rotations and scales for both the bind pose and the keyframes, so the two
// accept the same forms. Required parts that are missing end the work with a ReadError.
Element RequiredChild(const Element& element, Name name)
{
    Element child = element.Child(name);
    if (!child)
        throw ReadError(Described(element) + " has no <" + NameSpelling(name) + ">", element.Offset());
    return child;
}

// A <rotation> or <rotate>: an angle about its <axis>.
Ogre::Quaternion RotationOf(const Element& rotation)
{
    // The angle is taken in radians.
    Ogre::Quaternion quaternion;
    quaternion.FromAngleAxis(Ogre::Radian(RequiredReal(rotation, Name::angle)), RequiredVector(RequiredChild(rotation, Name::axis)));
    return quaternion;
}

Ogre::Vector3 ScaleOf(const Element& scale)
{
    // A factor wins over x, y and z: factor="2" gives (2, 2, 2) and the others are not read.
    if (scale.Find(Name::factor) != nullptr) {
        Ogre::Real factor = RequiredReal(scale, Name::factor);
        return Ogre::Vector3(factor, factor, factor);
    }
    // Without a factor, x may be left out and counts as 1, but y and z must both be there.
    const float x = OptionalReal(scale, Name::x, 1.0f), y = RequiredReal(scale, Name::y), z = RequiredReal(scale, Name::z);
    return Ogre::Vector3(x, y, z);
}

void CreateBones(const Element& bones, Ogre::Skeleton& skeleton)
{
    // Starting at -1 lets an empty <bones> pass: largest + 1 is then 0, which matches a skeleton
    // without bones.
    int largest = -1;
    for (Element bone : bones.Children()) {
        std::int32_t id = RequiredInt(bone, Name::id);
        // Checked before the cast to OGRE's 16-bit handle, where 65536 would wrap round to 0.
        if (id < 0 || id > std::numeric_limits<unsigned short>::max())
            throw ReadError(Described(bone) + " id=\"" + std::to_string(id) + "\" is not a bone number", bone.Offset());
        skeleton.createBone(RequiredText(bone, Name::name), static_cast<unsigned short>(id));
        largest = std::max(largest, static_cast<int>(id));
    }
    if (static_cast<std::size_t>(largest + 1) != skeleton.getNumBones())
        throw ReadError("Bone ids must be consecutive in range [0; N)", bones.Offset());
}

// Needs every bone to exist, since a link may name them in any order; OGRE throws for a name it
// does not know. A bone that no link names as a child stays a root.
void CreateHierarchy(const Element& hierarchy, Ogre::Skeleton& skeleton)
{
    for (Element link : hierarchy.Children()) {
        Ogre::Bone* bone = skeleton.getBone(RequiredText(link, Name::bone));
        Ogre::Bone* parent = skeleton.getBone(RequiredText(link, Name::parent));
        parent->addChild(bone);
    }
}

// A second pass over the same <bones>, finding each bone by name. Position and rotation are
// required and are relative to the parent; a missing scale means 1 on all axes.
void PoseBones(const Element& bones, Ogre::Skeleton& skeleton)
{
    for (Element boneElement : bones.Children()) {
        Ogre::Bone* bone = skeleton.getBone(RequiredText(boneElement, Name::name));
        bone->setPosition(RequiredVector(RequiredChild(boneElement, Name::position)));
        bone->setOrientation(RotationOf(RequiredChild(boneElement, Name::rotation)));
        Element scale = boneElement.Child(Name::scale);
        bone->setScale(scale ? ScaleOf(scale) : Ogre::Vector3::UNIT_SCALE);
    }
}

// The three parts of a keyframe are optional. One that is missing leaves what OGRE gives a new
// keyframe: no movement, no rotation or a scale of 1.
void ReadKeyframes(const Element& keyframes, Ogre::NodeAnimationTrack& track)
{
    for (Element keyframe : keyframes.Children(Name::keyframe)) {
        Ogre::TransformKeyFrame* frame = track.createNodeKeyFrame(RequiredReal(keyframe, Name::time));
        if (Element translate = keyframe.Child(Name::translate))
            frame->setTranslate(RequiredVector(translate));
        if (Element rotate = keyframe.Child(Name::rotate)) {
            // RotationOf would refuse this too, but in other words; testing here gives the message
            // for a keyframe's rotate.
            if (!rotate.Child(Name::axis))
                throw ReadError("Missing 'axis' element expected under parent 'rotate'", rotate.Offset());
            frame->setRotation(RotationOf(rotate));
        }
        if (Element scale = keyframe.Child(Name::scale))
            frame->setScale(ScaleOf(scale));
    }
}

void ReadAnimations(const Element& animations, Ogre::Skeleton& skeleton)
{
    for (Element animationElement : animations.Children(Name::animation)) {
        Ogre::Animation* animation = skeleton.createAnimation(RequiredText(animationElement, Name::name),
                                                              RequiredReal(animationElement, Name::length));
        // Set explicitly, so that OGRE's global default interpolation mode does not decide it.
        animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
        if (Element base = animationElement.Child(Name::baseinfo))
            animation->setUseBaseKeyFrame(true, RequiredReal(base, Name::basekeyframetime),
                                          RequiredText(base, Name::baseanimationname));
        // Tracks are numbered from 0 in document order, afresh for each animation; the number is
        // only a handle, and the bone comes from the track's own attribute.
        unsigned short trackIndex = 0;
        Element tracks = animationElement.Child(Name::tracks);
        // An empty element stands in for a missing <tracks>, so both cases go through one loop.
        for (Element trackElement : (tracks ? tracks.Children(Name::track) : ElementRange(Element(), Name::track))) {
            Ogre::NodeAnimationTrack* track =
                animation->createNodeTrack(trackIndex++, skeleton.getBone(RequiredText(trackElement, Name::bone)));
            if (Element keyframes = trackElement.Child(Name::keyframes))
                ReadKeyframes(keyframes, *track);
        }
    }
}

// A link without a scale uses the other skeleton's animations at their own size, a scale of 1.
void ReadLinks(const Element& links, Ogre::Skeleton& skeleton)
{
    for (Element link : links.Children(Name::animationlink))
        skeleton.addLinkedSkeletonAnimationSource(RequiredText(link, Name::skeletonName),
                                                  OptionalReal(link, Name::scale, 1.0f));
}

}  // namespace

void AssembleSkeleton(const ElementTree& tree, Ogre::Skeleton& skeleton, Warnings& warnings)
{
    Element root = tree.Root();
    // Any value but "cumulative" means average; without the attribute the skeleton keeps the mode
    // it has.
    if (const char* blendMode = OptionalText(root, Name::blendmode))
        skeleton.setBlendMode(std::string(blendMode) == "cumulative" ? Ogre::ANIMBLEND_CUMULATIVE
                                                                     : Ogre::ANIMBLEND_AVERAGE);
    Element bones = root.Child(Name::bones);
    // Without <bones> the work ends here with no warning, and animations and links are not read
    // either.
    if (!bones)
        return;
    CreateBones(bones, skeleton);
    Element hierarchy = root.Child(Name::bonehierarchy);
    if (!hierarchy) {
        warnings.push_back({"no <bonehierarchy>: as OGRE does, the bones keep no bind pose and the animations are "
                            "not read",
                            root.Offset()});
        // This return skips the links to other skeletons as well; the bones created above stay,
        // without parents.
        return;
    }
    // From here on the order counts: the bones are linked and posed before any animation refers to
    // them.
    CreateHierarchy(hierarchy, skeleton);
    PoseBones(bones, skeleton);
    if (Element animations = root.Child(Name::animations))
        ReadAnimations(animations, skeleton);
    if (Element links = root.Child(Name::animationlinks))
        ReadLinks(links, skeleton);
}

}  // namespace convert
