// The numbered tree of the bone objects below one object: depth-first
// numbers, first-child / next-sibling links with parents, and a cursor.
#pragma once

#include "c4d.h"

class SkeletonElement {
public:
    C4D_HOST_ALLOCATED

    explicit SkeletonElement(BaseObject* bone) : boneObject(bone) {}

    // The bone object; it belongs to the scene (or working copy), not to
    // the element. The linked elements belong to their Skeleton.
    BaseObject* GetBone() const { return boneObject; }
    SkeletonElement* GetNextSkeletonElement() const { return nextSkeletonElement; }
    SkeletonElement* GetChildSkeletonElement() const { return childSkeletonElement; }
    SkeletonElement* GetParentSkeletonElement() const { return parentSkeletonElement; }
    LONG GetIndex() const { return elementIndex; }

    void SetNextSkeletonElement(SkeletonElement* element) { nextSkeletonElement = element; }
    void SetChildSkeletonElement(SkeletonElement* element) { childSkeletonElement = element; }
    void SetParentSkeletonElement(SkeletonElement* element) { parentSkeletonElement = element; }
    void SetIndex(LONG index) { elementIndex = index; }

private:
    BaseObject* boneObject = nullptr;
    SkeletonElement* nextSkeletonElement = nullptr;
    SkeletonElement* childSkeletonElement = nullptr;
    SkeletonElement* parentSkeletonElement = nullptr;
    LONG elementIndex = 0;
};

class Skeleton {
public:
    C4D_HOST_ALLOCATED

    // Gathers the bones below `object`, which must outlive the tree. The
    // tree owns its elements and deletes them with itself; every element
    // it hands out stays its own.
    explicit Skeleton(BaseObject* object);
    ~Skeleton();
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonElement* GetFirstSkeletonElement() const { return firstSkeletonElement; }
    SkeletonElement* GetCurrentSkeletonElement() const { return currentSkeletonElement; }
    LONG GetSkeletonElementNumber() const { return skeletonElementNumber; }
    // False when an element could not be allocated; the tree then holds
    // the bones gathered before that.
    bool IsComplete() const { return complete; }

    void ToFirstSkeletonElement() { currentSkeletonElement = firstSkeletonElement; }
    void ToNextSkeletonElement() { currentSkeletonElement = currentSkeletonElement->GetNextSkeletonElement(); }
    void ToChildSkeletonElement() { currentSkeletonElement = currentSkeletonElement->GetChildSkeletonElement(); }
    void ToParentSkeletonElement() { currentSkeletonElement = currentSkeletonElement->GetParentSkeletonElement(); }
    // Places the cursor on the element numbered `index`; past the end it stays.
    void ToIndex(LONG index);

    // Appends a new element (owned by the tree) for `bone`, at the top
    // level or as the last child of `parent`.
    void InsertSkeletonElement(BaseObject* bone);
    void InsertChildSkeletonElement(BaseObject* bone, SkeletonElement* parent);
    void GetObjectSkeleton(BaseObject* object);

private:
    SkeletonElement* firstSkeletonElement = nullptr;
    SkeletonElement* currentSkeletonElement = nullptr;
    LONG skeletonElementNumber = 0;
    bool complete = true;
};
