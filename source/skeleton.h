// The numbered tree of the bone objects below one object, one tree per
// mesh file: depth-first numbers, first-child / next-sibling links with
// parents, and a cursor. Both writers build it the same way on the
// exported object, so its numbers are the bones' identity in both files.
// Building, finding an element by number and the release each cost a
// constant per element, however wide or deep the tree.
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
    friend class Skeleton;

    BaseObject* boneObject = nullptr;
    SkeletonElement* nextSkeletonElement = nullptr;
    SkeletonElement* childSkeletonElement = nullptr;
    SkeletonElement* parentSkeletonElement = nullptr;
    LONG elementIndex = 0;
    // The last child appended by the tree, so that appending the next one
    // need not walk the chain; null before the first.
    SkeletonElement* lastAppendedChild = nullptr;
};

class Skeleton {
public:
    C4D_HOST_ALLOCATED

    // Gathers the bones below `object`, which must outlive the tree. The
    // tree owns its elements and deletes them with itself; every element
    // it hands out stays its own.
    //
    // The walk goes depth-first, a parent before its children, into bones,
    // polygon objects and the objects that hold polygon objects, and passes
    // over every other object with all below it: the bones of every
    // submesh of the object's mesh file are in the tree, and those of a
    // polygon object without polygon objects below it are numbered as a
    // walk through bones alone numbers them. A bone's parent element is that
    // of the nearest bone above it.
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
    // The element numbered `index`, or null outside the numbers.
    SkeletonElement* ElementAt(LONG index) const;

    // The element numbered one above `element`, or null after the last: the
    // numbers in order without a search from the first each time.
    SkeletonElement* NextInNumbering(const SkeletonElement* element) const;
    // The number of the element of `bone`, or -1 when it is not in the tree.
    LONG NumberOf(const BaseObject* bone) const;
    // The rest placement of the objects between an element's bone and its
    // parent element's bone (or the tree's object): the product of their
    // local matrices without animation, into `placement`. False, with
    // `placement` untouched, when the bone hangs right below them.
    bool PlacementAbove(const SkeletonElement* element, Matrix* placement) const;
    // The polygon object whose own bone an element is: the nearest polygon
    // object above the top bone of the element's chain, below the tree's
    // object (one below a bone is a rigid part, and has no bones of its
    // own to weight it). Null when there is none: the bone is the whole
    // file's.
    const BaseObject* OwningPolygon(const SkeletonElement* element) const;

    // Appends a new element (owned by the tree) for `bone`, at the top
    // level or as the last child of `parent`.
    void InsertSkeletonElement(BaseObject* bone);
    void InsertChildSkeletonElement(BaseObject* bone, SkeletonElement* parent);
    void GetObjectSkeleton(BaseObject* object);

private:
    // The new element, or null when it could not be allocated.
    SkeletonElement* AppendTopLevel(BaseObject* bone);
    SkeletonElement* AppendChild(BaseObject* bone, SkeletonElement* parent);
    // Appends `element` to the chain that starts at `*head` (null: empty),
    // whose last element appended is `*last` (null: none yet).
    static void AppendToChain(SkeletonElement** head, SkeletonElement** last, SkeletonElement* element);
    // The table of the elements by number, made once the tree is built.
    void NumberElements();

    BaseObject* rootObject = nullptr;
    SkeletonElement* firstSkeletonElement = nullptr;
    SkeletonElement* lastTopLevel = nullptr;
    // The elements by number: the first `numberedCount` of them, or none
    // when there was no memory for the table (the searches then walk).
    SkeletonElement** numbered = nullptr;
    LONG numberedCount = 0;
    SkeletonElement* currentSkeletonElement = nullptr;
    LONG skeletonElementNumber = 0;
    bool complete = true;
};
