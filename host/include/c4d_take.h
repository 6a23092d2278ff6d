// Takes: named ranges of a document's frames on its one timeline, such as a
// character's clips (Idle, Walk, Run) one after another.
#pragma once

#include "c4d_baselist.h"

// Type number of takes.
constexpr LONG TAKE_TYPE = 5730;

class BaseTake : public BaseList2D {
public:
    // A new take of the frames `first` to `last` (both included), unnamed,
    // that the caller owns until a document takes it; null on failure.
    static BaseTake* Alloc(LONG first, LONG last);
    // Takes the take out of its document if it is in one, releases it and
    // sets the pointer to null; null is allowed.
    static void Free(BaseTake*& take);

    // The next take of the document, in the document's order; owned by the
    // document.
    BaseTake* GetNext() const { return static_cast<BaseTake*>(GetNextNode()); }
    BaseTake* GetPred() const { return static_cast<BaseTake*>(GetPredNode()); }

    // The take's first and last frame at the document's frame rate; the
    // last is never before the first. A take may lie partly or wholly
    // outside the document's length, and takes may overlap.
    LONG GetFirstFrame() const { return first_; }
    LONG GetLastFrame() const { return last_; }

protected:
    C4DAtom* CloneAtom() const override;

private:
    BaseTake(LONG first, LONG last) : BaseList2D(TAKE_TYPE), first_(first), last_(last) {}

    LONG first_;
    LONG last_;
};
