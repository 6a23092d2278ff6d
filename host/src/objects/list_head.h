// The head of a list of nodes: the node that holds a document's top-level
// objects or materials, or an object's tags. It is never part of the scene
// itself, so nodes right below it report no parent.
#pragma once

#include "c4d_baselist.h"

namespace host {

// Type number of list heads (a scene object may carry it too, so GetUpNode
// also checks the node's class).
constexpr LONG kListHeadType = -1;

class ListHead : public GeListNode {
public:
    // `owner`: what the list belongs to (an object for its tags), or null.
    explicit ListHead(void* owner = nullptr) : GeListNode(kListHeadType), owner_(owner) {}
    void* Owner() const { return owner_; }

protected:
    // A list head is copied by its owner, element by element.
    C4DAtom* CloneAtom() const override { return nullptr; }

private:
    void* owner_;
};

}  // namespace host
