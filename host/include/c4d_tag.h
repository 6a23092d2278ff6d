// Tags: UVW, vertex colour, texture, vertex map, restriction, phong,
// normal and any other kind.
#pragma once

#include <vector>

#include "c4d_baselist.h"
#include "c4d_math.h"

class BaseObject;
class BaseMaterial;

// Tag type numbers.
constexpr LONG Tuvw = 5671;
constexpr LONG Ttexture = 5616;
constexpr LONG Tvertexmap = 5682;
constexpr LONG Trestriction = 5683;
constexpr LONG Tphong = 5612;
constexpr LONG Tnormal = 5711;
constexpr LONG Tvertexcolor = 431000045;
constexpr LONG Tposemorph = 1024237;  // CAPoseMorphTag, c4d_posemorph.h

// Container IDs of the restriction tag's six weight-map names.
constexpr LONG RESTRICTION_NAME_FIRST = 1100;
constexpr LONG RESTRICTION_NAME_COUNT = 6;

// Container IDs of the phong tag's settings. Without the angle limit every
// edge is smoothed; with it, an edge whose two polygons' normals differ by
// more than the angle (radians) stays hard.
constexpr LONG PHONGTAG_PHONG_ANGLELIMIT = 1000;
constexpr LONG PHONGTAG_PHONG_ANGLE = 1001;

class BaseTag : public BaseList2D {
public:
#ifdef C4D_HOST_SIDE
    // Host side: a tag of any type with its default settings (a phong tag:
    // no angle limit, the angle 80 degrees), owned by the caller until an
    // object takes it; null on failure.
    static BaseTag* Alloc(LONG type);
    // Host side: takes the tag off its object if it is on one, releases it and
    // sets the pointer to null; null is allowed.
    static void Free(BaseTag*& tag);
#endif

    // The neighbouring tags and the tag's object, none of them the caller's.
    BaseTag* GetNext() const { return static_cast<BaseTag*>(GetNextNode()); }
    BaseTag* GetPred() const { return static_cast<BaseTag*>(GetPredNode()); }
    BaseObject* GetObject() const;

protected:
    explicit BaseTag(LONG type) : BaseList2D(type) {}
    C4DAtom* CloneAtom() const override;
};

// A tag with one element per point or polygon.
class VariableTag : public BaseTag {
public:
    LONG GetDataCount() const { return count_; }
    // The tag's own elements, valid until the element count changes.
    void* GetDataAddressW() { return bytes_.data(); }
    const void* GetDataAddressR() const { return bytes_.data(); }
#ifdef C4D_HOST_SIDE
    // Host side: new element count; existing elements stay, new ones are 0.
    // Growth is amortised constant per element.
    bool Resize(LONG count);
#endif

protected:
    VariableTag(LONG type, LONG elementSize, LONG count);
    C4DAtom* CloneAtom() const override;

private:
    LONG elementSize_;
    LONG count_ = 0;
    std::vector<unsigned char> bytes_;
};

// One float per point.
class VertexMapTag : public VariableTag {
public:
    // A new vertex map of zero weights, owned by the caller until an object
    // takes it; null on failure.
    static VertexMapTag* Alloc(LONG pointCount);

private:
    explicit VertexMapTag(LONG count);
};

// Texture coordinates of the four corners of one polygon (u in x, v in y).
struct UVWStruct {
    Vector a, b, c, d;
};

class UVWTag : public VariableTag {
public:
    // A new UVW tag of zero coordinates, owned by the caller until an object
    // takes it; null on failure.
    static UVWTag* Alloc(LONG polygonCount);

    UVWStruct Get(LONG i) const;
    void Set(LONG i, const UVWStruct& uvw);

private:
    explicit UVWTag(LONG count);
};

// A colour with its opacity: red, green, blue and alpha (0 transparent,
// 1 opaque).
struct ColorA {
    Real r = 0, g = 0, b = 0, a = 0;

    friend bool operator==(const ColorA& x, const ColorA& y)
    {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend bool operator!=(const ColorA& x, const ColorA& y) { return !(x == y); }
};

// The colours of the four corners of one polygon.
struct VertexColorStruct {
    ColorA a, b, c, d;
};

// One colour per polygon corner, as a painted or imported mesh carries
// them. An object may carry several; the first counts as its colours.
class VertexColorTag : public VariableTag {
public:
    // A new vertex colour tag of zero colours (transparent black), owned by
    // the caller until an object takes it; null on failure.
    static VertexColorTag* Alloc(LONG polygonCount);

    VertexColorStruct Get(LONG i) const;
    void Set(LONG i, const VertexColorStruct& colors);

private:
    explicit VertexColorTag(LONG count);
};

// The normals of the four corners of one polygon.
struct NormalStruct {
    Vector a, b, c, d;
};

// One normal per polygon corner, as an imported or hand-edited mesh carries
// them. The host keeps each component as a 16-bit integer, the component
// times NORMALTAG_SCALE, so a normal comes back within 1/32000 of what was
// set; components beyond -1..1 are clamped.
constexpr LONG NORMALTAG_SCALE = 32000;

class NormalTag : public VariableTag {
public:
    // A new normal tag of zero normals, owned by the caller until an object
    // takes it; null on failure.
    static NormalTag* Alloc(LONG polygonCount);

    NormalStruct Get(LONG i) const;
    void Set(LONG i, const NormalStruct& normals);

private:
    // x, y and z of corners a, b, c and d.
    static constexpr LONG kComponents = 12;
    explicit NormalTag(LONG count);
};

class TextureTag : public BaseTag {
public:
    // A new texture tag, owned by the caller until an object takes it; null
    // on failure.
    static TextureTag* Alloc();

    // The linked material, owned by its document (null: none). The tag only
    // refers to it, and SetMaterial does not take it over.
    BaseMaterial* GetMaterial(Bool ignoreDocument = 0) const;
    void SetMaterial(BaseMaterial* material) { material_ = material; }

protected:
    C4DAtom* CloneAtom() const override;

private:
    TextureTag() : BaseTag(Ttexture) {}
    BaseMaterial* material_ = nullptr;
};
