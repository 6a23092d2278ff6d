// Animation tracks. Each animated parameter of an object (its position,
// rotation or scale) or of a tag (a pose morph target's weight) has a
// track, and the track's curve holds the parameter's keys in order of
// frame. BaseDocument::AnimateObject evaluates them: between two keys the
// value is interpolated (linearly per component; a quaternion along the
// shorter arc), before the first key the first holds, after the last the
// last.
#pragma once

#include <array>

#include "c4d_basetime.h"
#include "c4d_memory.h"
#include "c4d_types.h"

// Description IDs of an object's animated parameters (CTrack::GetDescriptionID).
constexpr LONG ID_BASEOBJECT_POSITION = 903;
constexpr LONG ID_BASEOBJECT_ROTATION = 904;
constexpr LONG ID_BASEOBJECT_SCALE = 905;

// One key: the frame it lies at and the parameter's value there. The
// fields are the host's; a plug-in reads them through the functions.
struct CKey {
    LReal frame = 0;               // at the document's frame rate; may lie between whole frames
    std::array<LReal, 4> value{};  // the first CTrack::GetValueCount() components count

    // The key's time at the document's frame rate: frame / fps seconds, the
    // time AnimateObject poses the key's value at.
    BaseTime GetTime(LONG fps) const;
    // The key's frame, exactly as the host keeps it.
    LReal GetFrame() const { return frame; }
    // Component `index` of the value; 0 outside 0 to 3.
    LReal GetValue(LONG index = 0) const;
};

// The keys of one track, in order of strictly increasing frame.
class CCurve {
public:
    C4D_HOST_ALLOCATED

    LONG GetKeyCount() const { return count_; }
    // The key at `index` (0 the first), owned by the curve; null outside
    // 0 to GetKeyCount() - 1.
    const CKey* GetKey(LONG index) const;

#ifdef C4D_HOST_SIDE
    // Host side: the curve's `count` keys at `keys`, which stay their
    // owner's and must not move while the curve refers to them.
    void SetKeys(const CKey* keys, LONG count);
    // Host side: the index of the first key after `frame` (GetKeyCount()
    // when there is none). Each search starts where the one before ended,
    // so frames evaluated in order cost a look at one or two neighbouring
    // keys; any other frame is found by halving the curve.
    LONG FindNextKey(LReal frame) const;
    // Host side: asks the processor to fetch the keys the next search will
    // most likely look at, ahead of it.
    void PrefetchNextKeys() const;
#endif

private:
    const CKey* keys_ = nullptr;
    LONG count_ = 0;
    mutable LONG cursor_ = 0;  // where the last search ended
};

// An animated parameter: which one it is, and its curve. Tracks belong to
// their object or tag (BaseList2D::GetFirstCTrack) and go with it.
class CTrack {
public:
    C4D_HOST_ALLOCATED

    // The owner's next track, null after the last.
    CTrack* GetNext() const { return next_; }
    // What the track animates: ID_BASEOBJECT_POSITION, ID_BASEOBJECT_ROTATION
    // or ID_BASEOBJECT_SCALE on an object, CAPoseMorphTag::GetMorphID(i) on
    // a pose morph tag.
    LONG GetDescriptionID() const { return id_; }
    // How many components each key's value has: 3 for a position or a scale
    // (x, y, z) and for a rotation given as heading, pitch, bank (radians),
    // 4 for a rotation given as a quaternion (x, y, z, w), 1 for a weight.
    LONG GetValueCount() const { return valueCount_; }
    const CCurve* GetCurve() const { return &curve_; }

#ifdef C4D_HOST_SIDE
    // Host side: the track of parameter `id` with keys of `valueCount`
    // components, and the track after it.
    void Set(LONG id, LONG valueCount, const CKey* keys, LONG count);
    void SetNext(CTrack* next) { next_ = next; }
#endif

private:
    CTrack* next_ = nullptr;
    LONG id_ = 0;
    LONG valueCount_ = 0;
    CCurve curve_;
};
