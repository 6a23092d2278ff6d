// Documents: top-level objects, materials, frame rate, time and animation.
#pragma once

#include <memory>

#include "c4d_baselist.h"
#include "c4d_object.h"

class BaseTime {
public:
    BaseTime() = default;
    explicit BaseTime(Real seconds) : numerator_(seconds), denominator_(1) {}
    BaseTime(Real numerator, Real denominator) : numerator_(numerator), denominator_(denominator) {}

    // numerator / denominator, 0 when the denominator is 0.
    Real Get() const;
    // floor(numerator * fps) / floor(denominator), truncated.
    LONG GetFrame(LONG fps) const;
    Real GetNumerator() const { return numerator_; }
    Real GetDenominator() const { return denominator_; }

private:
    Real numerator_ = 0;
    Real denominator_ = 1;
};

constexpr LONG Mmaterial = 5703;

class BaseMaterial : public BaseList2D {
public:
    static BaseMaterial* Alloc();
    static void Free(BaseMaterial*& material);
    BaseMaterial* GetNext() const { return static_cast<BaseMaterial*>(GetNextNode()); }

protected:
    C4DAtom* CloneAtom() const override;

private:
    BaseMaterial() : BaseList2D(Mmaterial) {}
};

// Flags of AnimateObject.
constexpr LONG ANIMATE_QUICK = 4;

class BaseDocument {
public:
    C4D_HOST_ALLOCATED

    static BaseDocument* Alloc();
    static void Free(BaseDocument*& document);
    BaseDocument();
    ~BaseDocument();
    BaseDocument(const BaseDocument&) = delete;
    BaseDocument& operator=(const BaseDocument&) = delete;

    BaseObject* GetFirstObject() const;
    BaseMaterial* GetFirstMaterial() const;
    LONG GetFps() const { return fps_; }
    BaseTime GetMaxTime() const { return maxTime_; }

    // Poses `object` and every object below it at `time` from their tracks.
    void AnimateObject(BaseObject* object, const BaseTime& time, LONG flags);

#ifdef C4D_HOST_SIDE
    // Host side.
    void SetFps(LONG fps) { fps_ = fps; }
    void SetMaxTime(const BaseTime& time) { maxTime_ = time; }
    // Appends a top-level object (parent null) or a child; the document owns it.
    void InsertObject(BaseObject* object, BaseObject* parent = nullptr);
    void InsertMaterial(BaseMaterial* material);
    // The first material of that name, or null.
    BaseMaterial* FindMaterial(const String& name) const;
#endif

private:
    LONG fps_ = 30;
    BaseTime maxTime_;
    std::unique_ptr<GeListNode> objects_;    // holder of the top-level objects
    std::unique_ptr<GeListNode> materials_;  // holder of the materials
};
