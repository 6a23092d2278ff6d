// A growable list of plain records in the host's memory, for the lists the
// export builds per file (its submeshes, their groups).
#pragma once

#include <cstring>
#include <type_traits>

#include "c4d.h"

template <typename T>
class HostList {
    static_assert(std::is_trivially_copyable<T>::value, "records are moved as bytes");

public:
    HostList() = default;
    ~HostList() { GeFree(items_); }
    HostList(const HostList&) = delete;
    HostList& operator=(const HostList&) = delete;

    LONG Count() const { return count_; }
    // The records one after the other; null while there are none.
    const T* Data() const { return items_; }
    const T& operator[](LONG index) const { return items_[index]; }
    T& operator[](LONG index) { return items_[index]; }

    // Room for `room` items in all, made at once; false when there was no
    // memory for it (the list stays as it was).
    bool Reserve(LONG room) { return room <= room_ || Grow(room); }

    // Empties the list, or keeps its first `count` items; its room stays.
    void Clear() { count_ = 0; }
    void Shorten(LONG count) { count_ = count < count_ ? count : count_; }

    // False when there was no room for it; the list stays as it was.
    bool Append(const T& item)
    {
        if (count_ == room_ && !Grow(room_ == 0 ? kFirstRoom : room_ * 2))
            return false;
        items_[count_++] = item;
        return true;
    }

private:
    static constexpr LONG kFirstRoom = 8;

    bool Grow(LONG room)
    {
        T* larger = GeAllocType<T>(static_cast<std::size_t>(room));
        if (larger == nullptr)
            return false;
        if (count_ > 0)
            std::memcpy(static_cast<void*>(larger), items_, sizeof(T) * static_cast<std::size_t>(count_));
        GeFree(items_);
        items_ = larger;
        room_ = room;
        return true;
    }

    T* items_ = nullptr;
    LONG count_ = 0;
    LONG room_ = 0;
};
