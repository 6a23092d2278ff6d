// The sampled animations of one skeleton file: every frame of every clip
// posed once for all bones, each bone's keyframes chosen as the frames come
// by the rests rule (track_keyframes.h), and whether a bone ever carries a
// scale. The cost is a constant per bone and frame.
#pragma once

#include "c4d.h"
#include "export_clips.h"
#include "track_keyframes.h"

// A bone as the skeleton file places it in its tree parent: its local
// matrix after the rest placement of the objects between the two.
struct PlacedBone {
    C4D_HOST_ALLOCATED

    BaseObject* bone = nullptr;
    // The objects between (Skeleton::PlacementAbove); only with `placed`.
    Matrix above;
    bool placed = false;

    Matrix InParent(const Matrix& local) const { return placed ? above * local : local; }
    Matrix Bind() const { return InParent(bone->GetStaticMl()); }
    // As posed by the document's last evaluation.
    Matrix Posed() const { return InParent(bone->GetMl()); }
};

class SkeletonSampling {
public:
    // `bones` (`count` of them, by number) and `clips` must outlive it.
    SkeletonSampling(BaseObject* object, BaseDocument* doc, const PlacedBone* bones, LONG count,
                     const ExportClips& clips);
    ~SkeletonSampling();
    SkeletonSampling(const SkeletonSampling&) = delete;
    SkeletonSampling& operator=(const SkeletonSampling&) = delete;

    // Samples every clip, showing its progress in the status bar. False
    // without memory; a break asked for ends the frames early (the file is
    // then given up). The object is left posed at the last frame sampled.
    bool Run();

    // The bind pose or some sampled frame of the bone has a scale other than 1.
    bool Scaled(LONG bone) const;
    // The keyframes of clip `clip`, and the first of the bone's track among
    // them (kNoKeyframe when the track has none).
    const KeyframePool& Keyframes(LONG clip) const;
    LONG FirstKeyframe(LONG clip, LONG bone) const;

private:
    struct BoneState;
    struct UnchangedStart;
    struct SampledClip;

    bool SampleClip(LONG index);
    bool SampleFrame(const ExportClip& clip, SampledClip& sampled, Real frame, bool firstFrame);
    bool FinishTracks(SampledClip& sampled, bool startsWhole);
    void ChooseTracks(SampledClip& sampled, bool startsWhole);
    void ShowProgress();

    BaseObject* object_;
    BaseDocument* doc_;
    const PlacedBone* bones_;
    LONG count_;
    const ExportClips& clips_;
    Real fps_;
    BoneState* states_ = nullptr;
    UnchangedStart* unchanged_ = nullptr;  // only for a clip that starts between frames
    SampledClip* sampled_ = nullptr;
    // The last keyframe's matrix; kept from track to track.
    Matrix last_;
    double framesDone_ = 0;
    double framesInAll_ = 0;
};
