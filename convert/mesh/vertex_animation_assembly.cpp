// OGRE's own exceptions for a missing target, index, type or time are kept
// with its words; offsets beyond the target's vertices and references to
// poses that do not exist are refused.
#include "vertex_animation_assembly.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreHardwareBufferManager.h>
#include <OgreKeyFrame.h>
#include <OgrePose.h>

#include <cstring>

#include "attribute_values.h"

namespace convert {
namespace {

// The target of a pose or track: 0 for the shared vertices, else the
// submesh's number plus one; and its vertices.
struct Target {
    unsigned short id = 0;
    // Null when the vertices do not exist; both callers test it before they use it.
    Ogre::VertexData* vertices = nullptr;
};

// Only the exact text "mesh" selects the shared vertices. Anything else, a missing target
// included, is taken as a submesh and needs an index; index 2 gives id 3, because 0 is taken by
// the shared vertices.
Target TargetOf(const MeshAssembly& assembly, const Element& element, const char* missingIndex)
{
    Target target;
    const char* text = OptionalText(element, Name::target);
    if (text != nullptr && std::strcmp(text, "mesh") == 0) {
        target.vertices = assembly.mesh.sharedVertexData;
        return target;
    }
    // Tested before the index is used, so that a missing one is reported in the caller's words.
    if (element.Find(Name::index) == nullptr)
        throw ReadError(missingIndex, element.Offset());
    Ogre::SubMesh& submesh = assembly.SubmeshAt(element, Name::index);
    target.id = static_cast<unsigned short>(RequiredInt(element, Name::index) + 1);
    // A submesh that draws from the shared vertices has none of its own to animate, so it yields
    // null and the caller refuses it.
    target.vertices = submesh.useSharedVertices ? nullptr : submesh.vertexData;
    return target;
}

Ogre::Real RequiredTime(const Element& keyframe)
{
    if (keyframe.Find(Name::time) == nullptr)
        throw ReadError("Required attribute 'time' missing on keyframe", keyframe.Offset());
    return RequiredReal(keyframe, Name::time);
}

// Gives each keyframe a vertex buffer of its own with whole positions, not offsets, and with
// normals where the keyframe has them. The buffer holds exactly vertexCount vertices, so it lines
// up with the target's.
void AssembleMorphKeyframes(const MeshAssembly& assembly, const Element& keyframes, Ogre::VertexAnimationTrack& track,
                            std::size_t vertexCount)
{
    for (Element keyframe : keyframes.Children(Name::keyframe)) {
        Ogre::VertexMorphKeyFrame* frame = track.createVertexMorphKeyFrame(RequiredTime(keyframe));
        // A reference, not a copy: the entry that the keyframe's Bulk() number selects is emptied
        // below, once it has been used.
        MorphData& data = assembly.document.morphs[keyframe.Bulk()];
        const bool normals = !data.normals.empty();
        // The sizes count floats, three to a vertex: 100 vertices need 300. Fewer would make the
        // copy below read past the end; surplus ones are ignored.
        if (data.positions.size() < vertexCount * 3)
            throw ReadError("Not enough 'position' elements under keyframe", keyframe.Offset());
        if (normals && data.normals.size() < vertexCount * 3)
            throw ReadError("Not enough 'normal' elements under keyframe", keyframe.Offset());
        const std::size_t floats = normals ? 6 : 3;
        std::vector<float> vertices(vertexCount * floats);
        // Interleaves the two arrays. With normals a vertex takes 6 floats, so vertex 2 has its
        // position in floats 12 to 14 and its normal in 15 to 17; without them its position is in
        // 6 to 8.
        for (std::size_t v = 0; v < vertexCount; ++v) {
            std::memcpy(&vertices[v * floats], &data.positions[v * 3], 3 * sizeof(float));
            if (normals)
                std::memcpy(&vertices[v * floats + 3], &data.normals[v * 3], 3 * sizeof(float));
        }
        Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            floats * sizeof(float), vertexCount, Ogre::HardwareBuffer::HBU_STATIC, true);
        if (!vertices.empty())
            buffer->writeData(0, vertices.size() * sizeof(float), vertices.data(), true);
        frame->setVertexBuffer(buffer);
        // Frees the floats now that the buffer holds them, which keeps memory down over many
        // keyframes. The entry cannot supply a second keyframe afterwards.
        data = MorphData();
    }
}

// A pose keyframe holds no vertices, only references into the mesh's pose list with an influence
// for each. The list must therefore be filled first: AssemblePoses has to run before
// AssembleAnimations.
void AssemblePoseKeyframes(const MeshAssembly& assembly, const Element& keyframes, Ogre::VertexAnimationTrack& track)
{
    for (Element keyframe : keyframes.Children(Name::keyframe)) {
        Ogre::VertexPoseKeyFrame* frame = track.createVertexPoseKeyFrame(RequiredTime(keyframe));
        for (Element reference : keyframe.Children(Name::poseref)) {
            if (reference.Find(Name::poseindex) == nullptr)
                throw ReadError("Required attribute 'poseindex' missing on poseref", reference.Offset());
            std::int32_t pose = RequiredInt(reference, Name::poseindex);
            // The number is checked against the poses the mesh has now: with 4 poses, 0 to 3 pass
            // and 4 is refused.
            if (pose < 0 || static_cast<std::size_t>(pose) >= assembly.mesh.getPoseList().size())
                throw ReadError(Described(reference) + " poseindex=\"" + std::to_string(pose) + "\": the mesh has " +
                                    std::to_string(assembly.mesh.getPoseList().size()) + " poses",
                                reference.Offset());
            // A reference without an influence applies its pose in full.
            frame->addPoseReference(static_cast<unsigned short>(pose), OptionalReal(reference, Name::influence, 1.0f));
        }
    }
}

// The target, its vertices and the type are all checked before the track is created, so a refused
// element leaves no half-made track in the animation.
void AssembleTrack(const MeshAssembly& assembly, const Element& trackElement, Ogre::Animation& animation)
{
    Target target = TargetOf(assembly, trackElement, "Required attribute 'index' missing on submesh track");
    const char* targetText = OptionalText(trackElement, Name::target);
    if (target.vertices == nullptr)
        throw ReadError(std::string("Track cannot be created for ") + (targetText ? targetText : "") +
                            " since VertexData does not exist at the specified index",
                        trackElement.Offset());
    const char* typeText = OptionalText(trackElement, Name::type);
    // A missing type becomes an empty string and is refused below like an unknown one.
    const std::string type = typeText ? typeText : "";
    if (type != "morph" && type != "pose")
        throw ReadError("Unrecognised animation track type '" + type + "'", trackElement.Offset());
    // The target's id serves as the track's handle. OGRE wants handles unique within an animation,
    // so a second track for the same target makes it throw.
    Ogre::VertexAnimationTrack* track = animation.createVertexTrack(
        target.id, target.vertices, type == "morph" ? Ogre::VAT_MORPH : Ogre::VAT_POSE);
    // A track without <keyframes> is valid and stays in the animation, empty.
    Element keyframes = trackElement.Child(Name::keyframes);
    if (!keyframes)
        return;
    if (type == "morph")
        AssembleMorphKeyframes(assembly, keyframes, *track, target.vertices->vertexCount);
    else
        AssemblePoseKeyframes(assembly, keyframes, *track);
}

}  // namespace

// Creates the poses in document order, which matters because a poseindex in the animations counts
// along the mesh's pose list.
void AssemblePoses(const MeshAssembly& assembly, const Element& poses)
{
    for (Element poseElement : poses.Children(Name::pose)) {
        // TargetOf would take a missing target for a submesh; a pose must name it, so that is
        // ruled out here.
        if (poseElement.Find(Name::target) == nullptr)
            throw ReadError("Required attribute 'target' missing on pose", poseElement.Offset());
        Target target = TargetOf(assembly, poseElement, "Required attribute 'index' missing on pose");
        if (target.vertices == nullptr)
            throw ReadError("a pose of vertices that do not exist (no shared geometry, or a submesh without vertices "
                            "of its own)",
                            poseElement.Offset());
        const char* name = OptionalText(poseElement, Name::name);
        Ogre::Pose* pose = assembly.mesh.createPose(target.id, name ? name : "");
        PoseData& data = assembly.document.poses[poseElement.Bulk()];
        for (const PoseOffset& offset : data.offsets) {
            // Indices start at 0: for 8 vertices the last one accepted is 7.
            if (offset.index >= target.vertices->vertexCount)
                throw ReadError("a pose offset of vertex " + std::to_string(offset.index) + ", beyond its " +
                                    std::to_string(target.vertices->vertexCount) + " vertices",
                                poseElement.Offset());
            pose->addVertex(offset.index, offset.offset, offset.normal);
        }
        // The pose has its own copy by now, so the offsets read from the document are freed.
        data = PoseData();
    }
}

// Makes one OGRE animation for each <animation>, which must have a name and a length. Poses have
// to be assembled already, since pose tracks check their references against them.
void AssembleAnimations(const MeshAssembly& assembly, const Element& animations)
{
    for (Element animationElement : animations.Children(Name::animation)) {
        Ogre::Animation* animation = assembly.mesh.createAnimation(RequiredText(animationElement, Name::name),
                                                                   RequiredReal(animationElement, Name::length));
        // The element is optional, but once it is there both its time and its animation name are
        // required.
        if (Element base = animationElement.Child(Name::baseinfo))
            animation->setUseBaseKeyFrame(true, RequiredReal(base, Name::basekeyframetime),
                                          RequiredText(base, Name::baseanimationname));
        if (Element tracks = animationElement.Child(Name::tracks))
            for (Element track : tracks.Children(Name::track))
                AssembleTrack(assembly, track, *animation);
    }
}

}  // namespace convert
