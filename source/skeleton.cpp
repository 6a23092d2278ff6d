// The bone tree of one object: gathering the bones below it in depth-first
// order, appending elements, the searches by number and by bone, what lies
// between a bone and the objects above it, and the release; each a constant
// per element.
#include "skeleton.h"

#include "command/exportable.h"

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

// Whether the walk goes down into a non-bone: polygon objects carry bones of
// their own, and objects holding polygon objects lead to them.
bool LeadsToSubmeshes(const BaseObject* object)
{
    return object->GetType() == Opolygon || HoldsPolygonObject(object);
}

// The element after `element` in pre-order (element, its children, its
// next sibling), or null after the last one.
SkeletonElement* NextInPreOrder(const SkeletonElement* element)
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
    NumberElements();
}

// In pre-order, each element after its parent: before an element goes, its
// child chain is put in front of its next sibling, so that the chain from
// the first element runs through every element still there. Each child
// chain is walked once, when its parent goes.
Skeleton::~Skeleton()
{
    SkeletonElement* element = firstSkeletonElement;
    while (element != nullptr) {
        SkeletonElement* child = element->GetChildSkeletonElement();
        if (child != nullptr) {
            LastInChain(child)->SetNextSkeletonElement(element->GetNextSkeletonElement());
            element->SetNextSkeletonElement(child);
        }
        SkeletonElement* next = element->GetNextSkeletonElement();
        delete element;
        element = next;
    }
    firstSkeletonElement = nullptr;
    currentSkeletonElement = nullptr;
    skeletonElementNumber = 0;
    GeFree(numbered);
}

void Skeleton::NumberElements()
{
    if (skeletonElementNumber == 0)
        return;
    numbered = GeAllocType<SkeletonElement*>(static_cast<std::size_t>(skeletonElementNumber));
    if (numbered == nullptr)
        return;  // the searches walk the tree instead
    for (SkeletonElement* element = firstSkeletonElement; element != nullptr; element = NextInPreOrder(element))
        if (element->GetIndex() >= 0 && element->GetIndex() < skeletonElementNumber)
            numbered[element->GetIndex()] = element;
    numberedCount = skeletonElementNumber;
}

SkeletonElement* Skeleton::ElementAt(LONG index) const
{
    if (index < 0 || index >= skeletonElementNumber)
        return nullptr;
    if (index < numberedCount)
        return numbered[index];
    // Appended after the table was made, or no memory for it.
    SkeletonElement* element = firstSkeletonElement;
    while (element != nullptr && element->GetIndex() != index)
        element = NextInPreOrder(element);
    return element;
}

void Skeleton::ToIndex(LONG index)
{
    if (index < 0 || index > skeletonElementNumber - 1 || firstSkeletonElement == nullptr)
        return;
    currentSkeletonElement = ElementAt(index);
}

SkeletonElement* Skeleton::NextInNumbering(const SkeletonElement* element) const
{
    return NextInPreOrder(element);
}

LONG Skeleton::NumberOf(const BaseObject* bone) const
{
    for (SkeletonElement* element = firstSkeletonElement; element != nullptr; element = NextInPreOrder(element))
        if (element->GetBone() == bone)
            return element->GetIndex();
    return -1;
}

bool Skeleton::PlacementAbove(const SkeletonElement* element, Matrix* placement) const
{
    const SkeletonElement* parent = element->GetParentSkeletonElement();
    const BaseObject* top = parent != nullptr ? parent->GetBone() : rootObject;
    const BaseObject* between = element->GetBone()->GetUp();
    if (between == top || between == nullptr)
        return false;
    // From the bone's parent object up: each one placed in the one above.
    Matrix product = between->GetStaticMl();
    for (between = between->GetUp(); between != top && between != nullptr; between = between->GetUp())
        product = between->GetStaticMl() * product;
    *placement = product;
    return true;
}

const BaseObject* Skeleton::OwningPolygon(const SkeletonElement* element) const
{
    while (element->GetParentSkeletonElement() != nullptr)
        element = element->GetParentSkeletonElement();
    for (const BaseObject* up = element->GetBone()->GetUp(); up != rootObject && up != nullptr; up = up->GetUp())
        if (up->GetType() == Opolygon)
            return up;
    return nullptr;
}

void Skeleton::InsertSkeletonElement(BaseObject* bone)
{
    AppendTopLevel(bone);
}

void Skeleton::InsertChildSkeletonElement(BaseObject* bone, SkeletonElement* parent)
{
    AppendChild(bone, parent);
}

SkeletonElement* Skeleton::AppendTopLevel(BaseObject* bone)
{
    auto* element = new (std::nothrow) SkeletonElement(bone);
    if (element == nullptr) {
        complete = false;
        return nullptr;
    }
    if (firstSkeletonElement == nullptr)
        currentSkeletonElement = element;
    AppendToChain(&firstSkeletonElement, &lastTopLevel, element);
    element->SetIndex(skeletonElementNumber++);
    return element;
}

SkeletonElement* Skeleton::AppendChild(BaseObject* bone, SkeletonElement* parent)
{
    if (parent == nullptr)
        return nullptr;
    auto* element = new (std::nothrow) SkeletonElement(bone);
    if (element == nullptr) {
        complete = false;
        return nullptr;
    }
    AppendToChain(&parent->childSkeletonElement, &parent->lastAppendedChild, element);
    element->SetParentSkeletonElement(parent);
    element->SetIndex(skeletonElementNumber++);
    return element;
}

// From the last element appended on, so that appending to a long chain
// costs no walk from its head; a chain lengthened through the element
// links is followed to its end.
void Skeleton::AppendToChain(SkeletonElement** head, SkeletonElement** last, SkeletonElement* element)
{
    if (*head == nullptr) {
        *head = element;
    } else {
        SkeletonElement* end = LastInChain(*last != nullptr ? *last : *head);
        end->SetNextSkeletonElement(element);
    }
    *last = element;
}

// Depth-first over the descendants of `object`, a parent before its
// children. `above` is the element of the nearest bone above the object
// being visited (null while no bone lies between it and `object`): it
// changes only where the walk goes into or out of a bone. Iterative, so a
// deep chain of bones needs no deep call stack.
void Skeleton::GetObjectSkeleton(BaseObject* object)
{
    if (object == nullptr)
        return;
    rootObject = object;
    SkeletonElement* above = nullptr;
    BaseObject* current = object->GetDown();
    while (current != nullptr) {
        bool enter = false;
        if (IsBone(current)) {
            SkeletonElement* element = above == nullptr ? AppendTopLevel(current) : AppendChild(current, above);
            if (element == nullptr)
                return;
            if (current->GetDown() != nullptr) {
                above = element;
                enter = true;
            }
        } else {
            enter = current->GetDown() != nullptr && LeadsToSubmeshes(current);
        }
        if (enter) {
            current = current->GetDown();
            continue;
        }
        // On to the next sibling, climbing out of finished child lists.
        while (current->GetNext() == nullptr) {
            current = current->GetUp();
            if (current == object || current == nullptr)
                return;
            if (IsBone(current))
                above = above->GetParentSkeletonElement();
        }
        current = current->GetNext();
    }
}
