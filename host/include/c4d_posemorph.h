// Pose morph tags: the shapes (targets) a polygon object can be morphed
// into, as faces, muscles and correctives are made. Each target gives an
// offset for every point of its object and, optionally, an offset for the
// normal of every polygon corner; its weight says how much of the offsets
// the posed shape takes and may be animated. The posed object's point i
// lies at its rest position plus the sum over the targets of
// weight x offset i, a corner's normal likewise (before it is scaled to
// unit length again).
#pragma once

#include <memory>
#include <vector>

#include "c4d_string.h"
#include "c4d_tag.h"
#include "c4d_track.h"

// The description ID of target i's weight (CAPoseMorphTag::GetMorphID):
// ID_CA_POSE_TARGET_WEIGHT + i.
constexpr LONG ID_CA_POSE_TARGET_WEIGHT = 2000;

// One target of a pose morph tag, owned by its tag.
class CAMorph {
public:
    String GetName() const { return name_; }
    // The offset of each point of the tag's object, in the object's own
    // coordinates: GetPointCount() of them, as many as the object has
    // points. Valid until the count changes.
    LONG GetPointCount() const { return static_cast<LONG>(points_.size()); }
    const Vector* GetPointOffsetR() const { return points_.data(); }
    Vector* GetPointOffsetW() { return points_.data(); }
    // The offsets of the normals of each polygon's corners a, b, c and d,
    // GetNormalCount() records: as many as the object has polygons, or
    // none when the target leaves the normals to follow from the points.
    LONG GetNormalCount() const { return static_cast<LONG>(normals_.size()); }
    const NormalStruct* GetNormalOffsetR() const { return normals_.data(); }
    NormalStruct* GetNormalOffsetW() { return normals_.data(); }

#ifdef C4D_HOST_SIDE
    // Host side: the name, and new counts of offsets (existing offsets
    // stay, new ones are zero); false when memory ran out.
    void SetName(const String& name) { name_ = name; }
    bool SetPointCount(LONG count);
    bool SetNormalCount(LONG count);
#endif

private:
    String name_;
    std::vector<Vector> points_;
    std::vector<NormalStruct> normals_;
};

class CAPoseMorphTag : public BaseTag {
public:
    // A new pose morph tag without targets, owned by the caller until an
    // object takes it; null on failure.
    static CAPoseMorphTag* Alloc();

    LONG GetMorphCount() const { return static_cast<LONG>(targets_.size()); }
    // Target `index` (0 the first), owned by the tag; null outside 0 to
    // GetMorphCount() - 1.
    CAMorph* GetMorph(LONG index) const;
    // The description ID of the weight of target `index`, which its track
    // (GetFirstCTrack: one track of one component per animated target)
    // carries.
    LONG GetMorphID(LONG index) const { return ID_CA_POSE_TARGET_WEIGHT + index; }
    // The weight of target `index` as the last AnimateObject of the tag's
    // object posed it: its track at that frame, or its static weight where
    // it has no keys; 0 outside the targets.
    Real GetWeight(LONG index) const;
    // The weight of target `index` when nothing is posed.
    Real GetStaticWeight(LONG index) const;

#ifdef C4D_HOST_SIDE
    // Host side: appends a target of weight 0 without offsets or keys; null
    // when memory ran out.
    CAMorph* AddMorph();
    void SetStaticWeight(LONG index, Real weight);
    // Host side: the keys of target `index`'s weight (value[0] of each), in
    // order of strictly increasing frame; false outside the targets.
    bool SetWeightKeys(LONG index, std::vector<CKey> keys);
    // Host side: every target's point offsets made `count` long, as the
    // object's points change; false when memory ran out.
    bool ResizePoints(LONG count);
#endif

protected:
    C4DAtom* CloneAtom() const override;

private:
    CAPoseMorphTag() : BaseTag(Tposemorph) {}
    // The tracks of the targets with keys, in target order.
    void LinkTracks();

    struct Target {
        CAMorph morph;
        Real weight = 0;
        std::vector<CKey> keys;
        CTrack track;
    };
    std::vector<std::unique_ptr<Target>> targets_;
};
