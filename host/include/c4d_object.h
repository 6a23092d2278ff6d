// Objects of the scene: null, bone, point and polygon objects and others.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "c4d_baselist.h"
#include "c4d_math.h"
#include "c4d_tag.h"
#include "c4d_track.h"

// Object type numbers.
constexpr LONG Opolygon = 5100;
constexpr LONG Ospline = 5101;
constexpr LONG Olight = 5102;
constexpr LONG Ocamera = 5103;
constexpr LONG Obone = 5123;
constexpr LONG Onull = 5140;
constexpr LONG Ocube = 5159;

struct ObjectAnimation;  // the host's tracks of one object

class BaseObject : public BaseList2D {
public:
    // A new object of `type` with that type's default settings (a light's,
    // a camera's: c4d_light.h, c4d_camera.h), which the caller owns until a
    // document or another object takes it; null on failure.
    static BaseObject* Alloc(LONG type);
    // Takes the object out of its tree if it is in one, releases it with its
    // children and tags and sets the pointer to null; null is allowed.
    static void Free(BaseObject*& object);
    ~BaseObject() override;

    // The neighbours in the object tree, owned by the tree.
    BaseObject* GetNext() const { return static_cast<BaseObject*>(GetNextNode()); }
    BaseObject* GetPred() const { return static_cast<BaseObject*>(GetPredNode()); }
    BaseObject* GetDown() const { return static_cast<BaseObject*>(GetDownNode()); }
    BaseObject* GetUp() const;

    // Tags are owned by their object: never released by the caller.
    BaseTag* GetFirstTag() const;
    // The nr-th tag of that type (0 the first), or null.
    BaseTag* GetTag(LONG type, LONG nr = 0) const;
#ifdef C4D_HOST_SIDE
    // Host side: appends a tag; the object owns it.
    void InsertTag(BaseTag* tag);
#endif

    // The local matrix, posed by the last AnimateObject when the object is animated.
    Matrix GetMl() const;
#ifdef C4D_HOST_SIDE
    // Host side: the static local matrix.
    void SetMl(const Matrix& ml) { ml_ = ml; }
#endif
    // The local matrix without animation, whatever the pose: the object's
    // rest placement, in which the scene's points and bones are bound.
    Matrix GetStaticMl() const { return ml_; }

#ifdef C4D_HOST_SIDE
    // Host side: the object's tracks (null: not animated), which no longer
    // change. GetFirstCTrack then lists those with keys: position,
    // rotation, scale.
    void SetAnimation(std::unique_ptr<ObjectAnimation> animation);
#endif
    // The object's own tracks, released with it.
    const ObjectAnimation* GetAnimation() const { return animation_.get(); }
#ifdef C4D_HOST_SIDE
    // Host side: marks the pose of this object, and of its tags' tracks, as
    // that at `frame`.
    void SetPoseFrame(double frame);
    // Host side: the frame of the last SetPoseFrame (0 before any).
    double GetPoseFrame() const { return poseFrame_; }
    // Host side: asks the processor to fetch what posing the object at its
    // pose frame reads, ahead of GetMl.
    void PrefetchPose() const;
#endif

protected:
    explicit BaseObject(LONG type);
    C4DAtom* CloneAtom() const override;
    // Copies what BaseObject holds (name, container, matrix, tags,
    // animation, children) into `copy`; false on failure.
    bool CopyObjectTo(BaseObject* copy) const;
    // False when the object's tag list could not be allocated (Alloc then fails).
    bool HasTagList() const { return tags_ != nullptr; }

private:
    // The track views of the animation's position, rotation and scale keys,
    // the ones with keys linked as the object's tracks.
    void LinkTracks();

    Matrix ml_;
    // What posing reads, side by side: the frame, the tracks' curves, the
    // animation, and the pose it makes.
    double poseFrame_ = 0;
    mutable bool poseValid_ = false;
    std::array<CTrack, 3> tracks_;
    std::unique_ptr<ObjectAnimation> animation_;
    mutable Matrix posed_;
    // Tags hang below this holder node, in tag order.
    std::unique_ptr<GeListNode> tags_;
};

class PointObject : public BaseObject {
public:
    LONG GetPointCount() const { return static_cast<LONG>(points_.size()); }
    // The object's own points, valid until the point count changes.
    Vector* GetPointW() { return points_.data(); }
    const Vector* GetPointR() const { return points_.data(); }
#ifdef C4D_HOST_SIDE
    // Host side: new point count; existing points stay, new ones are (0, 0, 0).
    bool ResizePoints(LONG count);
#endif

protected:
    explicit PointObject(LONG type) : BaseObject(type) {}
    // MSG_POINTS_CHANGED with a VariableChanged resizes the points, every
    // vertex map and every pose morph target's point offsets.
    Bool HandleMessage(LONG type, void* data) override;

    std::vector<Vector> points_;
};

// Corner point indices; a triangle has d == c.
struct CPolygon {
    LONG a = 0, b = 0, c = 0, d = 0;
    CPolygon() = default;
    CPolygon(LONG aIn, LONG bIn, LONG cIn) : a(aIn), b(bIn), c(cIn), d(cIn) {}
    CPolygon(LONG aIn, LONG bIn, LONG cIn, LONG dIn) : a(aIn), b(bIn), c(cIn), d(dIn) {}
};

class PolygonObject : public PointObject {
public:
    // A new polygon object with that many zero points and polygons, owned by
    // the caller like BaseObject::Alloc's; null on failure.
    static PolygonObject* Alloc(LONG pointCount, LONG polygonCount);
    // As BaseObject::Free.
    static void Free(PolygonObject*& object);

    LONG GetPolygonCount() const { return static_cast<LONG>(polygons_.size()); }
    // The object's own polygons, valid until the polygons are replaced.
    CPolygon* GetPolygonW() { return polygons_.data(); }
    const CPolygon* GetPolygonR() const { return polygons_.data(); }
#ifdef C4D_HOST_SIDE
    // Host side: replaces the polygons.
    void SetPolygons(std::vector<CPolygon> polygons) { polygons_ = std::move(polygons); }
#endif

protected:
    C4DAtom* CloneAtom() const override;

private:
    PolygonObject() : PointObject(Opolygon) {}
    std::vector<CPolygon> polygons_;
};
