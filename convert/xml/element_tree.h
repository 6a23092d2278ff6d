// The small elements of a document, kept for reading after the document
// ends: names, attributes and children, looked up the way OGRE's reader
// looks them up in its pugixml tree (the first child of a name, all
// children of a name, an attribute by name). Bulk elements (vertices,
// faces, weights) are not kept here; a node may point at their store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "events.h"

namespace convert {

class ElementTree;
class ElementRange;

// One kept element, or none (false), as pugi::xml_node is.
class Element {
public:
    Element() = default;
    Element(const ElementTree* tree, std::uint32_t id) : tree_(tree), id_(id) {}
    explicit operator bool() const { return tree_ != nullptr; }

    Name name() const;
    std::uint64_t Offset() const;
    // The name as written.
    const char* Spelling() const;
    // The first child named `name`, or none.
    Element Child(Name name) const;
    Element FirstChild() const;
    Element NextSibling() const;
    // The next sibling named `name`, or none.
    Element NextSibling(Name name) const;
    const Attribute* Find(Name name) const;
    const char* Text(const Attribute& attribute) const;
    // The index of the element's bulk store (what it is depends on the element).
    std::uint32_t Bulk() const;
    bool SameAs(const Element& other) const { return tree_ == other.tree_ && id_ == other.id_; }

    // for (Element child : element.Children()), and of one name (not unknown).
    ElementRange Children() const;
    ElementRange Children(Name name) const;

private:
    const ElementTree* tree_ = nullptr;
    std::uint32_t id_ = 0;
};

// The children of an element, all or those of one name.
class ElementRange {
public:
    class Iterator {
    public:
        Iterator(Element at, Name name) : at_(at), name_(name) {}
        Element operator*() const { return at_; }
        Iterator& operator++()
        {
            at_ = name_ == Name::unknown ? at_.NextSibling() : at_.NextSibling(name_);
            return *this;
        }
        bool operator!=(const Iterator& other) const { return !at_.SameAs(other.at_); }

    private:
        Element at_;
        Name name_;
    };
    ElementRange(Element first, Name name) : first_(first), name_(name) {}
    Iterator begin() const { return Iterator(first_, name_); }
    Iterator end() const { return Iterator(Element(), name_); }

private:
    Element first_;
    Name name_;
};

inline ElementRange Element::Children() const
{
    return ElementRange(FirstChild(), Name::unknown);
}

inline ElementRange Element::Children(Name name) const
{
    return ElementRange(Child(name), name);
}

class ElementTree {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // Keeps `element` as the last child of `parent` (kNone: the root).
    std::uint32_t Add(std::uint32_t parent, const ElementView& element, std::uint32_t bulk = kNone);
    Element Root() const { return nodes_.empty() ? Element() : Element(this, 0); }
    Element At(std::uint32_t id) const { return Element(this, id); }
    // The first child of `parent` named `name`, or kNone.
    std::uint32_t ChildNamed(std::uint32_t parent, Name name) const;

private:
    friend class Element;
    struct Node {
        Name name = Name::unknown;
        std::uint16_t attributeCount = 0;
        std::uint32_t firstAttribute = 0;
        std::uint32_t spelling = 0;
        std::uint32_t firstChild = kNone, lastChild = kNone, nextSibling = kNone;
        std::uint32_t bulk = kNone;
        std::uint64_t offset = 0;
    };
    std::vector<Node> nodes_;
    std::vector<Attribute> attributes_;
    EventBatch texts_;  // its text only
};

}  // namespace convert
