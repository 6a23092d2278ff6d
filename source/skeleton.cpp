// The bone tree of one object: gathering the bones below it in depth-first
// order, appending elements, the search by number and the release.
#include "skeleton.h"

namespace {

SkeletonElement* LastInChain(SkeletonElement* head)
{
    SkeletonElement* last = head;
    while (last != nullptr && last->GetNextSkeletonElement() != nullptr)
        last = last->GetNextSkeletonElement();
    return last;
}

bool IsBone(const BaseObject* object)
{
    return object->GetType() == Obone;
}

// The element after `element` in pre-order (element, its children, its
// next sibling), or null after the last one.
SkeletonElement* NextInPreOrder(SkeletonElement* element)
{
    if (element->GetChildSkeletonElement() != nullptr)
        return element->GetChildSkeletonElement();
    while (element != nullptr && element->GetNextSkeletonElement() == nullptr)
        element = element->GetParentSkeletonElement();
    return element != nullptr ? element->GetNextSkeletonElement() : nullptr;
}

}  // namespace

Skeleton::Skeleton(BaseObject* object)
{
    GetObjectSkeleton(object);
}

Skeleton::~Skeleton()
{
    // From the highest number down: the search for a number passes only
    // elements with smaller numbers, which are all still there.
    while (skeletonElementNumber > 0) {
        ToIndex(skeletonElementNumber - 1);
        delete currentSkeletonElement;
        currentSkeletonElement = nullptr;
        --skeletonElementNumber;
    }
}

void Skeleton::ToIndex(LONG index)
{
    if (index < 0 || index > skeletonElementNumber - 1 || firstSkeletonElement == nullptr)
        return;
    SkeletonElement* element = firstSkeletonElement;
    while (element != nullptr && element->GetIndex() != index)
        element = NextInPreOrder(element);
    currentSkeletonElement = element;
}

void Skeleton::InsertSkeletonElement(BaseObject* bone)
{
    auto* element = new (std::nothrow) SkeletonElement(bone);
    if (element == nullptr) {
        complete = false;
        return;
    }
    if (firstSkeletonElement == nullptr) {
        firstSkeletonElement = element;
        currentSkeletonElement = element;
    } else {
        LastInChain(firstSkeletonElement)->SetNextSkeletonElement(element);
    }
    element->SetIndex(skeletonElementNumber++);
}

void Skeleton::InsertChildSkeletonElement(BaseObject* bone, SkeletonElement* parent)
{
    if (parent == nullptr)
        return;
    auto* element = new (std::nothrow) SkeletonElement(bone);
    if (element == nullptr) {
        complete = false;
        return;
    }
    if (parent->GetChildSkeletonElement() == nullptr)
        parent->SetChildSkeletonElement(element);
    else
        LastInChain(parent->GetChildSkeletonElement())->SetNextSkeletonElement(element);
    element->SetParentSkeletonElement(parent);
    element->SetIndex(skeletonElementNumber++);
}

// Depth-first over the descendants of `object`, a parent before its
// children; only bones are entered, every other object is passed over with
// all below it. `parentElement` is the element of the bone whose children
// are being visited (null for the object's own children). Iterative, so a
// deep chain of bones needs no deep call stack.
void Skeleton::GetObjectSkeleton(BaseObject* object)
{
    if (object == nullptr)
        return;
    SkeletonElement* parentElement = nullptr;
    BaseObject* current = object->GetDown();
    while (current != nullptr && complete) {
        if (IsBone(current)) {
            const bool topLevel = current->GetUp() == object;
            if (topLevel)
                InsertSkeletonElement(current);
            else
                InsertChildSkeletonElement(current, parentElement);
            if (!complete)
                return;
            if (current->GetDown() != nullptr) {
                parentElement = LastInChain(topLevel ? firstSkeletonElement : parentElement->GetChildSkeletonElement());
                current = current->GetDown();
                continue;
            }
        }
        // On to the next sibling, climbing out of finished child lists.
        while (current->GetNext() == nullptr) {
            current = current->GetUp();
            if (current == object || current == nullptr)
                return;
            parentElement = parentElement->GetParentSkeletonElement();
        }
        current = current->GetNext();
    }
}
