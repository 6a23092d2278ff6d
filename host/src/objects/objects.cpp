// Scene objects: their default settings, tags, local matrix, tracks and
// pose, point arrays, polygons, and deep copies of all of it.
#include "c4d_object.h"

#include "c4d_modeling.h"
#include "c4d_posemorph.h"

#include "list_head.h"
#include "memory/no_throw.h"
#include "object_animation.h"
#include "object_defaults.h"

// The tag list is allocated without throwing, so it can be null after construction. Whoever
// creates an object must check for that, as Alloc does with HasTagList and CopyObjectTo with its
// own test.
BaseObject::BaseObject(LONG type) : BaseList2D(type), tags_(new (std::nothrow) host::ListHead(this)) {}

BaseObject::~BaseObject() = default;

BaseObject* BaseObject::Alloc(LONG type)
{
    // A polygon object is always a PolygonObject, so casts by type hold.
    if (type == Opolygon)
        return PolygonObject::Alloc(0, 0);
    BaseObject* object = new (std::nothrow) BaseObject(type);
    // An object without its tag list or its default settings is deleted here, so callers get
    // either a complete object or null.
    if (object != nullptr && (!object->HasTagList() || !host::GiveDefaultSettings(type, object->GetDataInstance()))) {
        delete object;
        return nullptr;
    }
    return object;
}

void BaseObject::Free(BaseObject*& object)
{
    if (object != nullptr) {
        // The object leaves its list before it is deleted, so that its neighbours are not left
        // linked to freed memory. The caller's pointer is then cleared, and a null pointer is
        // accepted.
        object->Remove();
        delete object;
    }
    object = nullptr;
}

BaseObject* BaseObject::GetUp() const
{
    return static_cast<BaseObject*>(GetUpNode());
}

BaseTag* BaseObject::GetFirstTag() const
{
    return tags_ ? static_cast<BaseTag*>(tags_->GetDownNode()) : nullptr;
}

// `nr` counts only the tags of the given type, from 0: with nr = 1 the first match lowers it to 0
// and the second is returned. Null when there are too few.
BaseTag* BaseObject::GetTag(LONG type, LONG nr) const
{
    for (BaseTag* tag = GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() != type)
            continue;
        if (nr == 0)
            return tag;
        --nr;
    }
    return nullptr;
}

void BaseObject::InsertTag(BaseTag* tag)
{
    // Every allocated object has its tag list (Alloc refuses one without).
    if (tag != nullptr && tags_)
        tag->InsertUnderLast(tags_.get());
}

// Without tracks this is the stored matrix. With tracks the pose is evaluated at `poseFrame_` on
// the first call and kept until SetPoseFrame or SetAnimation clears `poseValid_`; any new code
// that changes the keys or the frame must clear it too.
Matrix BaseObject::GetMl() const
{
    if (!animation_ || !animation_->HasTracks())
        return ml_;
    if (!poseValid_) {
        posed_ = host::EvaluateAnimation(
            *animation_, {tracks_[0].GetCurve(), tracks_[1].GetCurve(), tracks_[2].GetCurve()}, poseFrame_);
        poseValid_ = true;
    }
    return posed_;
}

// Touches the curves only when the next GetMl would have to evaluate them; a pose that is still
// valid needs no keys.
void BaseObject::PrefetchPose() const
{
    if (poseValid_ || !animation_)
        return;
    for (const CTrack& track : tracks_)
        track.GetCurve()->PrefetchNextKeys();
}

// Takes ownership of the animation; null removes it, and GetMl then returns the stored matrix
// again. The tracks are linked after the swap because they are set up from the new animation's key
// vectors.
void BaseObject::SetAnimation(std::unique_ptr<ObjectAnimation> animation)
{
    animation_ = std::move(animation);
    poseValid_ = false;
    LinkTracks();
}

// Sets up the three tracks in the fixed order position, rotation, scale, which GetMl relies on
// when it picks curves by index. Only tracks with keys join the chain: with position and scale
// keyed but not rotation, position is first and links straight to scale.
void BaseObject::LinkTracks()
{
    const ObjectAnimation* a = animation_.get();
    const LONG rotationValues = a != nullptr && a->rotationKind == host::RotationKind::quaternion ? 4 : 3;
    const struct {
        LONG id;
        LONG values;
        const std::vector<host::TrackKey>* keys;
    } parts[] = {{ID_BASEOBJECT_POSITION, 3, a ? &a->positionTrack : nullptr},
                 {ID_BASEOBJECT_ROTATION, rotationValues, a ? &a->rotationTrack : nullptr},
                 {ID_BASEOBJECT_SCALE, 3, a ? &a->scaleTrack : nullptr}};
    CTrack* first = nullptr;
    CTrack* last = nullptr;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const std::vector<host::TrackKey>* keys = parts[i].keys;
        CTrack& track = tracks_[i];
        track.Set(parts[i].id, parts[i].values, keys ? keys->data() : nullptr,
                  keys ? static_cast<LONG>(keys->size()) : 0);
        // Clears a link left from an earlier call, since the track that followed may have no keys
        // now.
        track.SetNext(nullptr);
        if (track.GetCurve()->GetKeyCount() == 0)
            continue;
        if (last != nullptr)
            last->SetNext(&track);
        else
            first = &track;
        last = &track;
    }
    SetFirstCTrack(first);
}

void BaseObject::SetPoseFrame(double frame)
{
    // Setting the same frame again keeps the cached pose.
    if (frame == poseFrame_)
        return;
    poseFrame_ = frame;
    poseValid_ = false;
}

C4DAtom* BaseObject::CloneAtom() const
{
    // Built directly and not through Alloc, so the check for the tag list is left to CopyObjectTo.
    BaseObject* copy = new (std::nothrow) BaseObject(GetType());
    if (copy != nullptr && !CopyObjectTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// Fills `copy` with everything a BaseObject holds, down to its tags and children. On false the
// copy is only partly filled, and the caller has to delete it.
bool BaseObject::CopyObjectTo(BaseObject* copy) const
{
    CopyBaseTo(copy);
    copy->ml_ = ml_;
    copy->poseFrame_ = poseFrame_;
    copy->poseValid_ = false;
    if (animation_) {
        copy->animation_.reset(new (std::nothrow) ObjectAnimation());
        if (!copy->animation_ || !host::WithoutThrowing([&] { *copy->animation_ = *animation_; }))
            return false;
        // The tracks are linked anew, not copied, so that they chain to each other within the copy
        // and use its own keys.
        copy->LinkTracks();
    }
    // InsertTag does nothing without a list, so a cloned tag would be lost; the copy is refused
    // before any tag is cloned.
    if (!copy->tags_)
        return false;
    for (const BaseTag* tag = GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        auto* tagCopy = static_cast<BaseTag*>(tag->GetClone(0, nullptr));
        if (tagCopy == nullptr)
            return false;
        // Tags are appended in order, so GetTag finds the same tag by type and number in the copy.
        copy->InsertTag(tagCopy);
    }
    return CloneChildrenInto(copy);
}

bool PointObject::ResizePoints(LONG count)
{
    // A negative count must be stopped before the cast, which would turn -1 into a huge unsigned
    // size.
    if (count < 0)
        return false;
    return host::WithoutThrowing([&] { points_.resize(static_cast<std::size_t>(count)); });
}

Bool PointObject::HandleMessage(LONG type, void* data)
{
    if (type != MSG_POINTS_CHANGED)
        return BaseObject::HandleMessage(type, data);
    const auto* change = static_cast<const VariableChanged*>(data);
    // A null `data` or a negative count is refused before any array changes size.
    if (change == nullptr || change->new_cnt < 0)
        return 0;
    if (!ResizePoints(change->new_cnt))
        return 0;
    // Vertex maps and pose morph targets hold one value or offset per point
    // and follow the points; UVW, vertex colour and normal tags hold one
    // record per polygon and stay as they are.
    for (BaseTag* tag = GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
        if (tag->GetType() == Tvertexmap && !static_cast<VariableTag*>(tag)->Resize(change->new_cnt))
            return 0;
        if (tag->GetType() == Tposemorph && !static_cast<CAPoseMorphTag*>(tag)->ResizePoints(change->new_cnt))
            return 0;
    }
    return 1;
}

PolygonObject* PolygonObject::Alloc(LONG pointCount, LONG polygonCount)
{
    if (pointCount < 0 || polygonCount < 0)
        return nullptr;
    PolygonObject* object = new (std::nothrow) PolygonObject();
    if (object == nullptr)
        return nullptr;
    // The tests run from left to right and stop at the first failure, so nothing is sized for an
    // object that will be deleted anyway.
    bool sized = object->HasTagList() && object->ResizePoints(pointCount) &&
                 host::WithoutThrowing([&] { object->polygons_.resize(static_cast<std::size_t>(polygonCount)); });
    if (!sized) {
        delete object;
        return nullptr;
    }
    return object;
}

void PolygonObject::Free(PolygonObject*& object)
{
    if (object != nullptr) {
        object->Remove();
        delete object;
    }
    object = nullptr;
}

C4DAtom* PolygonObject::CloneAtom() const
{
    PolygonObject* copy = new (std::nothrow) PolygonObject();
    if (copy == nullptr)
        return nullptr;
    // Points and polygons are copied here because CopyObjectTo handles only what a BaseObject
    // holds.
    bool copied = host::WithoutThrowing([&] {
        copy->points_ = points_;
        copy->polygons_ = polygons_;
    });
    if (!copied || !CopyObjectTo(copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}
