// The pose animations of a mesh file, after its poses block: the weights
// of its poses' targets sampled by the take sampler
// (skeleton_file/take_sampling.h) over the same animations the skeleton
// file gets (the dialog's one, or one per take, named alike, so that OGRE
// plays a skeleton's animation and a pose animation of one name
// together), at every frame and, with "Keys at the source's keys", at the
// weights' own key times; with "Reduce keyframes", reduced
// (pose_reduction.h), said on the console. Each submesh with poses gets one
// pose track an animation: OGRE's keyframes belong to a submesh's track,
// not to a pose, so a keyframe stands wherever one of its poses keys, each
// pose's influence there interpolated between its own keyframes, which
// OGRE's interpolation then plays as the pose's own keyframes would.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "file_poses.h"
#include "pose_reduction.h"
#include "pose_weight_tracks.h"
#include "mesh/pose_targets.h"
#include "skeleton_file/export_clips.h"
#include "skeleton_file/source_key_frames.h"
#include "skeleton_file/take_sampling.h"
#include "text/xml_output_file.h"

class PoseAnimation {
public:
    // `poses` and their scene targets `targets` (scene_pose_targets.h)
    // must outlive it.
    PoseAnimation(const ExportParameters& options, BaseObject* object, BaseDocument* doc, const Filename& name,
                  const FilePoses& poses, const PoseTargetRefs& targets);
    PoseAnimation(const PoseAnimation&) = delete;
    PoseAnimation& operator=(const PoseAnimation&) = delete;

    enum class Outcome { made, noMemory, stopped };
    // Samples and reduces every animation before anything is written,
    // leaving the object posed at the last frame sampled. A take left out
    // is said in a message when `sayLeftOutTakes` (else the skeleton file
    // says it).
    Outcome Make(bool sayLeftOutTakes);

    // The animations block; nothing without an animation.
    void Write(XmlOutputFile& out) const;

private:
    using WeightSampling = TakeSampling<PoseWeightTracks>;

    bool GatherSourceKeys();
    Outcome Reduce();
    void WriteClip(XmlOutputFile& out, LONG clip, const String& name) const;
    void WriteTrack(XmlOutputFile& out, LONG clip, LONG firstPose, LONG endPose) const;
    // The frames at which the track of poses firstPose to endPose - 1 keys,
    // each once, in order, into `frames`. False without memory.
    bool TrackFrames(LONG clip, LONG firstPose, LONG endPose, HostList<Real>* frames) const;
    // The XML's keyframes of one animation: its tracks' frames.
    LONG KeyframeCount(LONG clip) const;

    const ExportParameters& options_;
    BaseObject* object_;
    BaseDocument* doc_;
    const Filename& name_;
    const FilePoses& poses_;
    const PoseTargetRefs& targets_;
    Real fps_;
    ExportClips clips_;
    SourceKeyFrames sourceKeys_;
    PoseWeightTracks tracks_;
    WeightSampling sampling_;
};
