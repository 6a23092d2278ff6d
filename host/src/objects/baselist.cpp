// The settings container, atoms and the linked tree of list nodes.
#include "c4d_baselist.h"

#include "list_head.h"
#include "memory/no_throw.h"

// Typed reads from a settings map, the clone and message entry points of atoms, and the pointer
// work that keeps parent, sibling and first/last child links of a node tree in step. The value
// getters fall back to the caller's preset when an id is missing or holds another type. Both
// insertions detach the node through Remove before linking it anew. Destruction and subtree
// copying walk the tree in loops; the copy clones nodes through GetClone, and a per-thread flag
// keeps those nested calls from copying children again.
LONG BaseContainer::GetLong(LONG id, LONG preset) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return preset;
    if (const LONG* value = std::get_if<LONG>(&found->second))
        return *value;
    return preset;
}

Real BaseContainer::GetReal(LONG id, Real preset) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return preset;
    if (const Real* value = std::get_if<Real>(&found->second))
        return *value;
    // A whole number also serves as a real, so a stored LONG 3 reads as 3.0. GetLong makes no such
    // conversion the other way: a stored Real gives its preset.
    if (const LONG* value = std::get_if<LONG>(&found->second))
        return static_cast<Real>(*value);
    return preset;
}

String BaseContainer::GetString(LONG id, const String& preset) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return preset;
    if (const String* value = std::get_if<String>(&found->second))
        return *value;
    return preset;
}

Vector BaseContainer::GetVector(LONG id, const Vector& preset) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return preset;
    if (const Vector* value = std::get_if<Vector>(&found->second))
        return *value;
    return preset;
}

Filename BaseContainer::GetFilename(LONG id, const Filename& preset) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return preset;
    if (const Filename* value = std::get_if<Filename>(&found->second))
        return *value;
    return preset;
}

BaseList2D* BaseContainer::GetLink(LONG id, LONG instanceOf) const
{
    auto found = values_.find(id);
    if (found == values_.end())
        return nullptr;
    BaseList2D* const* link = std::get_if<BaseList2D*>(&found->second);
    if (link == nullptr || *link == nullptr)
        return nullptr;
    // Zero accepts a target of whatever type; other values must equal its type number exactly.
    // This reads through the link, so the target must still exist.
    if (instanceOf != 0 && (*link)->GetType() != instanceOf)
        return nullptr;
    return *link;
}

C4DAtom* C4DAtom::GetClone(LONG /*flags*/, AliasTrans* /*trans*/) const
{
    C4DAtom* copy = nullptr;
    // Running out of memory inside CloneAtom gives null here. Other exceptions would end the
    // program, because WithoutThrowing is noexcept.
    if (!host::WithoutThrowing([&] { copy = CloneAtom(); }))
        return nullptr;
    return copy;
}

Bool C4DAtom::Message(LONG type, void* data)
{
    return HandleMessage(type, data);
}

Bool C4DAtom::HandleMessage(LONG /*type*/, void* /*data*/)
{
    return 1;
}

GeListNode::~GeListNode()
{
    // Children are released without recursion: each child's own children
    // move up into this node's list before the child goes, so a deep
    // hierarchy costs no stack and every node is visited once.
    while (GeListNode* child = down_) {
        child->Remove();
        if (GeListNode* first = child->down_) {
            GeListNode* last = child->downLast_;
            for (GeListNode* moved = first; moved != nullptr; moved = moved->next_)
                moved->up_ = this;
            // The grandchildren go in front of the remaining children: with A(a1, a2) and B below
            // this node, taking A off leaves a1, a2, B.
            last->next_ = down_;
            if (down_ != nullptr)
                down_->pred_ = last;
            else
                downLast_ = last;
            down_ = first;
            // Emptied before the delete, so that the child's own destructor finds nothing below it
            // and does not delete the nodes just moved.
            child->down_ = nullptr;
            child->downLast_ = nullptr;
        }
        delete child;
    }
    Remove();
}

GeListNode* GeListNode::GetUpNode() const
{
    // The type number alone could be a scene object's; the cast decides.
    bool belowHead = up_ != nullptr && up_->GetType() == host::kListHeadType &&
                     dynamic_cast<const host::ListHead*>(up_) != nullptr;
    return belowHead ? nullptr : up_;
}

void GeListNode::InsertUnderLast(GeListNode* parent)
{
    if (parent == nullptr)
        return;
    // Must come before downLast_ is read: a node that is already the parent's last child would
    // otherwise become its own predecessor.
    Remove();
    up_ = parent;
    pred_ = parent->downLast_;
    if (pred_ != nullptr)
        pred_->next_ = this;
    else
        parent->down_ = this;
    parent->downLast_ = this;
}

void GeListNode::InsertAfter(GeListNode* pred)
{
    if (pred == nullptr || pred == this)
        return;
    // Detaching first matters when this node already follows `pred`: pred->next_ would otherwise
    // be this node itself.
    Remove();
    up_ = pred->up_;
    pred_ = pred;
    next_ = pred->next_;
    if (next_ != nullptr)
        next_->pred_ = this;
    else if (up_ != nullptr)
        up_->downLast_ = this;
    pred->next_ = this;
}

// A node without a predecessor is its parent's first child, and one without a successor the last,
// so the parent's ends are moved in those cases. The node keeps its own children, and calling this
// on a detached node changes nothing.
void GeListNode::Remove()
{
    if (pred_ != nullptr)
        pred_->next_ = next_;
    else if (up_ != nullptr)
        up_->down_ = next_;
    if (next_ != nullptr)
        next_->pred_ = pred_;
    else if (up_ != nullptr)
        up_->downLast_ = pred_;
    next_ = nullptr;
    pred_ = nullptr;
    up_ = nullptr;
}

namespace {

// Set while a subtree is being copied: the nodes copied inside it leave
// their children to the outermost copy, which walks the subtree without
// recursion.
thread_local bool copyingSubtree = false;

class SubtreeCopyScope {
public:
    SubtreeCopyScope() { copyingSubtree = true; }
    // Plain false is the right value to restore, since a scope is opened only while the flag is
    // clear; early returns and exceptions reset it too.
    ~SubtreeCopyScope() { copyingSubtree = false; }
    SubtreeCopyScope(const SubtreeCopyScope&) = delete;
    SubtreeCopyScope& operator=(const SubtreeCopyScope&) = delete;
};

}  // namespace

// Copies everything below this node under `copy`, keeping the order of siblings. On false, `copy`
// may already hold part of the subtree, and the caller has to discard it.
bool GeListNode::CloneChildrenInto(GeListNode* copy) const
{
    if (copyingSubtree)
        return true;
    SubtreeCopyScope scope;
    // `target` is always the copy of the parent of `source`.
    const GeListNode* source = down_;
    GeListNode* target = copy;
    while (source != nullptr) {
        C4DAtom* cloned = source->GetClone(0, nullptr);
        auto* node = dynamic_cast<GeListNode*>(cloned);
        if (node == nullptr) {
            delete cloned;
            return false;
        }
        node->InsertUnderLast(target);
        if (source->down_ != nullptr) {
            source = source->down_;
            target = node;
            continue;
        }
        // Source and target climb together. With A(a1) and B, after a1 the source returns to A and
        // the target to `copy`, then B is next. Testing for `this` first keeps the walk from going
        // on to this node's own siblings.
        while (source != this && source->next_ == nullptr) {
            source = source->up_;
            target = target->up_;
        }
        source = source == this ? nullptr : source->next_;
    }
    return true;
}
