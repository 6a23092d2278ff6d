// Documents with their top-level objects, materials and takes, the posing
// of objects at a time, and the folder a document keeps.
#include "c4d_document.h"

#include <array>

#include "files/kept_folder.h"
#include "list_head.h"

namespace {

// How many objects the posing walk runs ahead of the posing itself.
constexpr std::size_t kPoseLookahead = 8;

}  // namespace

BaseDocument* BaseDocument::Alloc()
{
    BaseDocument* document = new (std::nothrow) BaseDocument();
    if (document != nullptr && (!document->objects_ || !document->materials_ || !document->takes_)) {
        delete document;
        return nullptr;
    }
    return document;
}

void BaseDocument::Free(BaseDocument*& document)
{
    delete document;
    document = nullptr;
}

BaseDocument::BaseDocument()
    : objects_(new (std::nothrow) host::ListHead()),
      materials_(new (std::nothrow) host::ListHead()),
      takes_(new (std::nothrow) host::ListHead())
{
}

BaseDocument::~BaseDocument()
{
    if (!keptFolder_.empty())
        host::RemoveKeptFolder(keptFolder_);
}

BaseObject* BaseDocument::GetFirstObject() const
{
    return objects_ ? static_cast<BaseObject*>(objects_->GetDownNode()) : nullptr;
}

BaseMaterial* BaseDocument::GetFirstMaterial() const
{
    return materials_ ? static_cast<BaseMaterial*>(materials_->GetDownNode()) : nullptr;
}

BaseTake* BaseDocument::GetFirstTake() const
{
    return takes_ ? static_cast<BaseTake*>(takes_->GetDownNode()) : nullptr;
}

void BaseDocument::InsertObject(BaseObject* object, BaseObject* parent)
{
    if (object == nullptr)
        return;
    GeListNode* holder = parent != nullptr ? static_cast<GeListNode*>(parent) : objects_.get();
    object->InsertUnderLast(holder);
}

void BaseDocument::InsertMaterial(BaseMaterial* material)
{
    if (material != nullptr)
        material->InsertUnderLast(materials_.get());
}

void BaseDocument::InsertTake(BaseTake* take)
{
    if (take != nullptr)
        take->InsertUnderLast(takes_.get());
}

BaseMaterial* BaseDocument::FindMaterial(const String& name) const
{
    for (BaseMaterial* material = GetFirstMaterial(); material != nullptr; material = material->GetNext())
        if (material->GetName() == name)
            return material;
    return nullptr;
}

void BaseDocument::AnimateObject(BaseObject* object, const BaseTime& time, LONG /*flags*/)
{
    // The frame from numerator and denominator in double precision, so that
    // a whole frame given as frame / fps lands exactly on that frame.
    double denominator = time.GetDenominator();
    double frame = denominator == 0 ? 0 : static_cast<double>(time.GetNumerator()) * fps_ / denominator;
    // Every object of the subtree is posed in the order of the walk, each
    // kPoseLookahead objects after the walk has stamped its frame and asked
    // for its keys: by then they have arrived from memory, however many
    // objects' keys lie between.
    std::array<BaseObject*, kPoseLookahead> ahead{};
    std::size_t walked = 0;
    for (BaseObject* node = object; node != nullptr; ++walked) {
        node->SetPoseFrame(frame);
        node->PrefetchPose();
        BaseObject*& slot = ahead[walked % kPoseLookahead];
        if (slot != nullptr)
            slot->GetMl();
        slot = node;
        if (node->GetDown() != nullptr) {
            node = node->GetDown();
            continue;
        }
        while (node != object && node->GetNext() == nullptr)
            node = node->GetUp();
        node = node == object ? nullptr : node->GetNext();
    }
    for (BaseObject* left : ahead)
        if (left != nullptr)
            left->GetMl();
}
