// Nodes in one array, linked by index; their texts in one arena.
#include "element_tree.h"

#include <cstring>

namespace convert {

// Copies what the view shows, because the view's batch is cleared and filled again as reading goes
// on. The first node added gets index 0, which Root() returns, so the root must be added before
// the others.
std::uint32_t ElementTree::Add(std::uint32_t parent, const ElementView& element, std::uint32_t bulk)
{
    Node node;
    node.name = element.name();
    node.offset = element.Offset();
    node.bulk = bulk;
    const char* spelling = element.Spelling();
    // Kept for known names too, unlike in an Event, so Element::Spelling needs no case for them.
    node.spelling = texts_.AddText(spelling, std::strlen(spelling));
    node.firstAttribute = static_cast<std::uint32_t>(attributes_.size());
    for (const Attribute& attribute : element) {
        Attribute kept = attribute;
        const char* text = element.Text(attribute);
        // The copied offset pointed into the batch's text and must be replaced by one into this
        // tree's arena.
        kept.text = texts_.AddText(text, std::strlen(text));
        attributes_.push_back(kept);
        ++node.attributeCount;
    }
    std::uint32_t id = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    if (parent != kNone) {
        // Taken only after the push_back above, which may move the array and leave an earlier
        // reference dangling. Keeping lastChild lets a child be appended without walking its
        // siblings.
        Node& above = nodes_[parent];
        if (above.lastChild == kNone)
            above.firstChild = id;
        else
            nodes_[above.lastChild].nextSibling = id;
        above.lastChild = id;
    }
    return id;
}

// Walks the siblings in document order. `parent` must be a real node index, as kNone is not
// checked for.
std::uint32_t ElementTree::ChildNamed(std::uint32_t parent, Name name) const
{
    for (std::uint32_t child = nodes_[parent].firstChild; child != kNone; child = nodes_[child].nextSibling)
        if (nodes_[child].name == name)
            return child;
    return kNone;
}

// Needs a real element, as do the other plain getters; only the lookups accept a none element.
Name Element::name() const
{
    return tree_->nodes_[id_].name;
}

std::uint64_t Element::Offset() const
{
    return tree_->nodes_[id_].offset;
}

// The pointer holds until the next Add, which may move the arena.
const char* Element::Spelling() const
{
    return tree_->texts_.text.data() + tree_->nodes_[id_].spelling;
}

// A none element gives none again, so lookups can be chained and tested once at the end.
Element Element::Child(Name name) const
{
    if (!tree_)
        return Element();
    std::uint32_t child = tree_->ChildNamed(id_, name);
    return child == ElementTree::kNone ? Element() : Element(tree_, child);
}

Element Element::FirstChild() const
{
    if (!tree_)
        return Element();
    std::uint32_t child = tree_->nodes_[id_].firstChild;
    return child == ElementTree::kNone ? Element() : Element(tree_, child);
}

Element Element::NextSibling() const
{
    if (!tree_)
        return Element();
    std::uint32_t next = tree_->nodes_[id_].nextSibling;
    return next == ElementTree::kNone ? Element() : Element(tree_, next);
}

// Looks strictly after this element, so a loop that starts with Child(name) meets no element
// twice.
Element Element::NextSibling(Name name) const
{
    for (Element next = NextSibling(); next; next = next.NextSibling())
        if (next.name() == name)
            return next;
    return Element();
}

// A node's attributes lie side by side in the shared array, from firstAttribute on. The result
// points into that array and does not outlive the next Add.
const Attribute* Element::Find(Name name) const
{
    if (!tree_)
        return nullptr;
    const ElementTree::Node& node = tree_->nodes_[id_];
    for (std::uint32_t i = 0; i < node.attributeCount; ++i)
        if (tree_->attributes_[node.firstAttribute + i].name == name)
            return &tree_->attributes_[node.firstAttribute + i];
    return nullptr;
}

// `attribute` must come from this tree, since its text is an offset into this tree's arena.
const char* Element::Text(const Attribute& attribute) const
{
    return tree_->texts_.text.data() + attribute.text;
}

std::uint32_t Element::Bulk() const
{
    return tree_->nodes_[id_].bulk;
}

}  // namespace convert
