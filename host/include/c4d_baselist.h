// Atoms, list nodes, named list elements and the settings container.
#pragma once

#include <map>
#include <variant>

#include "c4d_file.h"
#include "c4d_math.h"
#include "c4d_string.h"
#include "c4d_types.h"

class AliasTrans;
class BaseList2D;
class CTrack;

// Settings keyed by ID: integers, reals, strings, vectors, file names and
// links to other nodes.
class BaseContainer {
public:
    C4D_HOST_ALLOCATED

    BaseContainer() = default;
    explicit BaseContainer(LONG id) : id_(id) {}

    LONG GetId() const { return id_; }
    void SetId(LONG id) { id_ = id; }

    void SetLong(LONG id, LONG value) { values_[id] = value; }
    void SetReal(LONG id, Real value) { values_[id] = value; }
    void SetBool(LONG id, Bool value) { values_[id] = static_cast<LONG>(value != 0); }
    void SetString(LONG id, const String& value) { values_[id] = value; }
    void SetVector(LONG id, const Vector& value) { values_[id] = value; }
    void SetFilename(LONG id, const Filename& value) { values_[id] = value; }
    // The container only refers to `link`, which stays its owner's.
    void SetLink(LONG id, BaseList2D* link) { values_[id] = link; }

    LONG GetLong(LONG id, LONG preset = 0) const;
    Real GetReal(LONG id, Real preset = 0) const;
    Bool GetBool(LONG id, Bool preset = 0) const { return GetLong(id, preset) != 0; }
    String GetString(LONG id, const String& preset = String()) const;
    Vector GetVector(LONG id, const Vector& preset = Vector()) const;
    Filename GetFilename(LONG id, const Filename& preset = Filename()) const;
    // The linked node, owned by whoever holds it; null without a link or
    // when the node is not of type `instanceOf` (0: any type). The link is
    // valid while the node lives: its holder takes it away with the node.
    BaseList2D* GetLink(LONG id, LONG instanceOf = 0) const;
    bool Has(LONG id) const { return values_.count(id) != 0; }

private:
    LONG id_ = 0;
    std::map<LONG, std::variant<LONG, Real, String, Vector, Filename, BaseList2D*>> values_;
};

// Message numbers of C4DAtom::Message.
constexpr LONG MSG_POINTS_CHANGED = 1;
constexpr LONG MSG_UPDATE = 5;

// Something of a type: objects, tags, materials.
class C4DAtom {
public:
    C4D_HOST_ALLOCATED

    C4DAtom(const C4DAtom&) = delete;
    C4DAtom& operator=(const C4DAtom&) = delete;
    virtual ~C4DAtom() = default;

    LONG GetType() const { return type_; }
    // A deep, independent copy (an object with its children and tags), or
    // null when it could not be made. The caller owns the copy: it inserts it
    // somewhere or releases it with its type's Free.
    C4DAtom* GetClone(LONG flags, AliasTrans* trans) const;
    Bool Message(LONG type, void* data = nullptr);

protected:
    explicit C4DAtom(LONG type) : type_(type) {}
    // Null when the copy could not be made.
    virtual C4DAtom* CloneAtom() const = 0;
    virtual Bool HandleMessage(LONG type, void* data);

private:
    LONG type_;
};

// A node of a tree: owns its children, which it releases with itself.
class GeListNode : public C4DAtom {
public:
    ~GeListNode() override;

    // The neighbours belong to the tree: never released by the caller.
    GeListNode* GetNextNode() const { return next_; }
    GeListNode* GetPredNode() const { return pred_; }
    GeListNode* GetDownNode() const { return down_; }
    // The parent node; null for a node at the top of a list (a document's
    // top-level objects, an object's tags).
    GeListNode* GetUpNode() const;

#ifdef C4D_HOST_SIDE
    // Host side: appends this node (not in any tree) as the last child of
    // `parent`, which then owns it.
    void InsertUnderLast(GeListNode* parent);
    // Host side: puts this node (not in any tree) right after `pred`; the
    // parent of `pred` then owns it.
    void InsertAfter(GeListNode* pred);
    // Host side: takes this node out of its tree; the caller then owns it.
    void Remove();
#endif

protected:
    explicit GeListNode(LONG type) : C4DAtom(type) {}
    // The node this one hangs below, a list head included (GetUpNode hides those).
    GeListNode* GetListHolder() const { return up_; }
    // Deep-copies the children of this node under `copy`; false on failure.
    bool CloneChildrenInto(GeListNode* copy) const;

private:
    GeListNode* next_ = nullptr;
    GeListNode* pred_ = nullptr;
    GeListNode* up_ = nullptr;
    GeListNode* down_ = nullptr;
    GeListNode* downLast_ = nullptr;
};

// A named node with a settings container and animation tracks.
class BaseList2D : public GeListNode {
public:
    String GetName() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    // The node's own container, released with the node.
    BaseContainer* GetDataInstance() { return &data_; }
    const BaseContainer* GetDataInstance() const { return &data_; }
    // The node's first animation track (c4d_track.h), owned by the node;
    // null when nothing of it is animated.
    CTrack* GetFirstCTrack() const { return firstTrack_; }

protected:
    explicit BaseList2D(LONG type) : GeListNode(type) {}
    // The tracks, which the node keeps; each copy makes its own.
    void SetFirstCTrack(CTrack* first) { firstTrack_ = first; }
    void CopyBaseTo(BaseList2D* copy) const
    {
        copy->name_ = name_;
        copy->data_ = data_;
    }

private:
    String name_;
    BaseContainer data_;
    CTrack* firstTrack_ = nullptr;
};
