// Takes: a document's named frame ranges.
#include "c4d_take.h"

#include <new>

// A range may start and end on the same frame: 5 to 5 is accepted, while 5 to 4 gives null.
BaseTake* BaseTake::Alloc(LONG first, LONG last)
{
    if (last < first)
        return nullptr;
    return new (std::nothrow) BaseTake(first, last);
}

void BaseTake::Free(BaseTake*& take)
{
    if (take != nullptr) {
        take->Remove();
        delete take;
    }
    take = nullptr;
}

// Goes through Alloc with the same range, then copies the base data.
C4DAtom* BaseTake::CloneAtom() const
{
    BaseTake* copy = Alloc(first_, last_);
    if (copy != nullptr)
        CopyBaseTo(copy);
    return copy;
}
