// Tags: plain tags, tags with one element per point or polygon (vertex maps,
// UVW records) and texture tags.
#include <cstring>

#include "c4d_object.h"
#include "c4d_tag.h"
#include "list_head.h"
#include "no_throw.h"

BaseTag* BaseTag::Alloc(LONG type)
{
    switch (type) {
    case Tuvw:
        return UVWTag::Alloc(0);
    case Tvertexmap:
        return VertexMapTag::Alloc(0);
    case Ttexture:
        return TextureTag::Alloc();
    default:
        return new (std::nothrow) BaseTag(type);
    }
}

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

VariableTag::VariableTag(LONG type, LONG elementSize, LONG count) : BaseTag(type), elementSize_(elementSize)
{
    // A count that cannot be held leaves the tag empty; Alloc checks it.
    Resize(count);
}

bool VariableTag::Resize(LONG count)
{
    if (count < 0)
        return false;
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

UVWStruct UVWTag::Get(LONG i) const
{
    UVWStruct record;
    if (i >= 0 && i < GetDataCount())
        std::memcpy(&record, static_cast<const UVWStruct*>(GetDataAddressR()) + i, sizeof record);
    return record;
}

void UVWTag::Set(LONG i, const UVWStruct& uvw)
{
    if (i >= 0 && i < GetDataCount())
        std::memcpy(static_cast<UVWStruct*>(GetDataAddressW()) + i, &uvw, sizeof uvw);
}

TextureTag* TextureTag::Alloc()
{
    return new (std::nothrow) TextureTag();
}

BaseMaterial* TextureTag::GetMaterial(Bool /*ignoreDocument*/) const
{
    return material_;
}

C4DAtom* TextureTag::CloneAtom() const
{
    TextureTag* copy = Alloc();
    if (copy == nullptr)
        return nullptr;
    copy->material_ = material_;
    CopyBaseTo(copy);
    return copy;
}
