// Tags: plain tags, phong tags, tags with one element per point or polygon
// (vertex maps, UVW records, vertex colours, normals) and texture tags.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "c4d_object.h"
#include "c4d_posemorph.h"
#include "c4d_tag.h"
#include "list_head.h"
#include "memory/no_throw.h"

namespace {

// A new phong tag's angle, which counts once the angle limit is switched on.
constexpr Real kDefaultPhongAngle = static_cast<Real>(80.0 * 3.14159265358979323846 / 180.0);

}  // namespace

BaseTag* BaseTag::Alloc(LONG type)
{
    switch (type) {
    case Tuvw:
        return UVWTag::Alloc(0);
    case Tvertexmap:
        return VertexMapTag::Alloc(0);
    case Tnormal:
        return NormalTag::Alloc(0);
    case Tvertexcolor:
        return VertexColorTag::Alloc(0);
    case Ttexture:
        return TextureTag::Alloc();
    case Tposemorph:
        return CAPoseMorphTag::Alloc();
    default:
        break;
    }
    BaseTag* tag = new (std::nothrow) BaseTag(type);
    if (tag == nullptr || type != Tphong)
        return tag;
    BaseContainer* settings = tag->GetDataInstance();
    if (!host::WithoutThrowing([&] {
            settings->SetBool(PHONGTAG_PHONG_ANGLELIMIT, 0);
            settings->SetReal(PHONGTAG_PHONG_ANGLE, kDefaultPhongAngle);
        })) {
        delete tag;
        return nullptr;
    }
    return tag;
}

// Unlinks the tag from its object's list before deleting it and sets the caller's pointer to null.
// Null is accepted.
void BaseTag::Free(BaseTag*& tag)
{
    if (tag != nullptr) {
        tag->Remove();
        delete tag;
    }
    tag = nullptr;
}

BaseObject* BaseTag::GetObject() const
{
    // Tags hang below their object's tag list, whose head knows the object.
    const auto* head = dynamic_cast<const host::ListHead*>(GetListHolder());
    return head != nullptr ? static_cast<BaseObject*>(head->Owner()) : nullptr;
}

C4DAtom* BaseTag::CloneAtom() const
{
    BaseTag* copy = new (std::nothrow) BaseTag(GetType());
    if (copy != nullptr)
        CopyBaseTo(copy);
    return copy;
}

// elementSize_ is set in the initialiser list because Resize, called in the body, multiplies by
// it.
VariableTag::VariableTag(LONG type, LONG elementSize, LONG count) : BaseTag(type), elementSize_(elementSize)
{
    // A count that cannot be held leaves the tag empty; Alloc checks it.
    Resize(count);
}

// Changes the element count, keeping the elements that fit and filling new ones with zero bytes.
// count_ changes only after the storage has, so a failed call leaves the old count and data in
// agreement.
bool VariableTag::Resize(LONG count)
{
    if (count < 0)
        return false;
    // Both factors are widened before multiplying, so the product is not limited to the range of
    // LONG. For example, 4 elements of 16 bytes need 64 bytes.
    std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize_);
    // std::vector grows its capacity geometrically, so growing one element
    // at a time costs amortised constant time per element.
    if (!host::WithoutThrowing([&] { bytes_.resize(bytes); }))
        return false;
    count_ = count;
    return true;
}

C4DAtom* VariableTag::CloneAtom() const
{
    // The copy keeps the dynamic type of the original.
    VariableTag* copy = nullptr;
    switch (GetType()) {
    case Tuvw:
        copy = UVWTag::Alloc(0);
        break;
    case Tvertexmap:
        copy = VertexMapTag::Alloc(0);
        break;
    case Tnormal:
        copy = NormalTag::Alloc(0);
        break;
    case Tvertexcolor:
        copy = VertexColorTag::Alloc(0);
        break;
    default:
        copy = new (std::nothrow) VariableTag(GetType(), elementSize_, 0);
        break;
    }
    if (copy == nullptr)
        return nullptr;
    if (!host::WithoutThrowing([&] { copy->bytes_ = bytes_; })) {
        delete copy;
        return nullptr;
    }
    copy->count_ = count_;
    CopyBaseTo(copy);
    return copy;
}

VertexMapTag::VertexMapTag(LONG count) : VariableTag(Tvertexmap, sizeof(Real), count) {}

// The constructor cannot return a failure, so a count that differs from the one asked for shows
// that the storage was not obtained. UVWTag and NormalTag use the same check.
VertexMapTag* VertexMapTag::Alloc(LONG pointCount)
{
    if (pointCount < 0)
        return nullptr;
    VertexMapTag* tag = new (std::nothrow) VertexMapTag(pointCount);
    if (tag != nullptr && tag->GetDataCount() != pointCount) {
        delete tag;
        return nullptr;
    }
    return tag;
}

UVWTag::UVWTag(LONG count) : VariableTag(Tuvw, sizeof(UVWStruct), count) {}

UVWTag* UVWTag::Alloc(LONG polygonCount)
{
    if (polygonCount < 0)
        return nullptr;
    UVWTag* tag = new (std::nothrow) UVWTag(polygonCount);
    if (tag != nullptr && tag->GetDataCount() != polygonCount) {
        delete tag;
        return nullptr;
    }
    return tag;
}

// An index outside the tag gives a default record instead of reading past the data. The bytes are
// copied out, so changing the result does not change the tag.
UVWStruct UVWTag::Get(LONG i) const
{
    UVWStruct record;
    if (i >= 0 && i < GetDataCount())
        std::memcpy(&record, static_cast<const UVWStruct*>(GetDataAddressR()) + i, sizeof record);
    return record;
}

// An index outside the tag is ignored, so the tag must be resized before new records are stored,
// as Triangulate does.
void UVWTag::Set(LONG i, const UVWStruct& uvw)
{
    if (i >= 0 && i < GetDataCount())
        std::memcpy(static_cast<UVWStruct*>(GetDataAddressW()) + i, &uvw, sizeof uvw);
}

VertexColorTag::VertexColorTag(LONG count) : VariableTag(Tvertexcolor, sizeof(VertexColorStruct), count) {}

VertexColorTag* VertexColorTag::Alloc(LONG polygonCount)
{
    if (polygonCount < 0)
        return nullptr;
    VertexColorTag* tag = new (std::nothrow) VertexColorTag(polygonCount);
    if (tag != nullptr && tag->GetDataCount() != polygonCount) {
        delete tag;
        return nullptr;
    }
    return tag;
}

VertexColorStruct VertexColorTag::Get(LONG i) const
{
    VertexColorStruct record;
    if (i >= 0 && i < GetDataCount())
        std::memcpy(&record, static_cast<const VertexColorStruct*>(GetDataAddressR()) + i, sizeof record);
    return record;
}

void VertexColorTag::Set(LONG i, const VertexColorStruct& colors)
{
    if (i >= 0 && i < GetDataCount())
        std::memcpy(static_cast<VertexColorStruct*>(GetDataAddressW()) + i, &colors, sizeof colors);
}

NormalTag::NormalTag(LONG count) : VariableTag(Tnormal, kComponents * sizeof(SWORD), count) {}

NormalTag* NormalTag::Alloc(LONG polygonCount)
{
    if (polygonCount < 0)
        return nullptr;
    NormalTag* tag = new (std::nothrow) NormalTag(polygonCount);
    if (tag != nullptr && tag->GetDataCount() != polygonCount) {
        delete tag;
        return nullptr;
    }
    return tag;
}

namespace {

// Maps -1 to 1 onto whole numbers from -NORMALTAG_SCALE to NORMALTAG_SCALE, rounding to the
// nearest. An input of 1.5 is clamped and stored like 1. NaN needs its own test because clamping
// lets it through and it has no integer value.
SWORD EncodeNormalComponent(Real component)
{
    // A component that is no number at all is stored as 0.
    const Real clamped = std::isnan(component) ? 0 : std::clamp<Real>(component, -1, 1);
    return static_cast<SWORD>(std::lround(clamped * NORMALTAG_SCALE));
}

// Reverses the encoding up to rounding: a component within -1 to 1 comes back within about half a
// step of 1 / NORMALTAG_SCALE.
Real DecodeNormalComponent(SWORD stored)
{
    return static_cast<Real>(stored) / NORMALTAG_SCALE;
}

}  // namespace

// A record is a run of small integers, x, y, z for corner a, then b, c and d. Corner c therefore
// starts 6 values after the record does. An index out of range gives a default record.
NormalStruct NormalTag::Get(LONG i) const
{
    NormalStruct normals;
    if (i < 0 || i >= GetDataCount())
        return normals;
    const SWORD* stored = static_cast<const SWORD*>(GetDataAddressR()) + static_cast<std::size_t>(i) * kComponents;
    for (Vector* corner : {&normals.a, &normals.b, &normals.c, &normals.d}) {
        *corner = Vector(DecodeNormalComponent(stored[0]), DecodeNormalComponent(stored[1]),
                         DecodeNormalComponent(stored[2]));
        stored += 3;
    }
    return normals;
}

// Writes the corners in the order Get reads them; the two loops have to change together.
// Components outside -1 to 1 are clamped, so normals are expected at unit length.
void NormalTag::Set(LONG i, const NormalStruct& normals)
{
    if (i < 0 || i >= GetDataCount())
        return;
    SWORD* stored = static_cast<SWORD*>(GetDataAddressW()) + static_cast<std::size_t>(i) * kComponents;
    for (const Vector* corner : {&normals.a, &normals.b, &normals.c, &normals.d}) {
        stored[0] = EncodeNormalComponent(corner->x);
        stored[1] = EncodeNormalComponent(corner->y);
        stored[2] = EncodeNormalComponent(corner->z);
        stored += 3;
    }
}

TextureTag* TextureTag::Alloc()
{
    return new (std::nothrow) TextureTag();
}

// The argument has no effect: the stored pointer is returned either way.
BaseMaterial* TextureTag::GetMaterial(Bool /*ignoreDocument*/) const
{
    return material_;
}

C4DAtom* TextureTag::CloneAtom() const
{
    TextureTag* copy = Alloc();
    if (copy == nullptr)
        return nullptr;
    // The copy refers to the same material as the original; the material itself is not cloned.
    copy->material_ = material_;
    CopyBaseTo(copy);
    return copy;
}
