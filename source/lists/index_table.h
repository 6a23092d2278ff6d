// A hash table of item numbers: finds the first item equal to a new one in
// expected constant time, so that matching n items costs O(n). The items
// stay with the caller; the table keeps only their numbers and hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "c4d.h"
#include "text_bytes.h"

// Mixes 32-bit words into a 64-bit hash (the multiply-xorshift steps of
// splitmix64), so that keys differing in any bit spread over the table.
class KeyHash {
public:
    void Add(std::uint32_t word)
    {
        state_ = (state_ ^ word) * kMultiplier;
        state_ ^= state_ >> kShift;
    }
    void Add(Real value)
    {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof value, "a real is 32 bits");
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    void Add(const Vector& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t Value() const { return state_; }

private:
    static constexpr std::uint64_t kMultiplier = 0xbf58476d1ce4e5b9ull;
    static constexpr int kShift = 31;
    std::uint64_t state_ = 0x9e3779b97f4a7c15ull;
};

// The hash of a text's UTF-8 bytes; false without memory for them.
inline bool HashText(const String& text, std::uint64_t* hash)
{
    TextBytes bytes;
    if (!bytes.Fill(text))
        return false;
    KeyHash key;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.Data());
    for (LONG i = 0; i < bytes.Size(); ++i)
        key.Add(static_cast<std::uint32_t>(data[i]));
    key.Add(static_cast<std::uint32_t>(bytes.Size()));
    *hash = key.Value();
    return true;
}

class IndexTable {
public:
    IndexTable() = default;
    ~IndexTable() { GeFree(slots_); }
    IndexTable(const IndexTable&) = delete;
    IndexTable& operator=(const IndexTable&) = delete;

    // Room for `items` numbers at a load of at most one half; false without
    // memory.
    bool Reserve(std::size_t items)
    {
        if (items > kLargestItems)
            return false;
        std::size_t capacity = kMinimumCapacity;
        while (capacity < items * 2)
            capacity *= 2;
        GeFree(slots_);
        slots_ = nullptr;
        mask_ = 0;
        count_ = 0;
        return Adopt(capacity);
    }

    // Room for one more number than the table holds, the table doubled
    // when it is half full (so that a table reserved for fewer items than
    // may come grows with them); false without memory, the table as it was.
    bool RoomForOneMore()
    {
        if (count_ < Capacity() / 2)
            return true;
        if (count_ >= kLargestItems)
            return false;
        return Adopt(Capacity() == 0 ? kMinimumCapacity : Capacity() * 2);
    }

    // The number of the first item entered with this hash for which
    // same(number) holds; otherwise enters `item` and returns it. At most
    // as many items as there is room for may be entered.
    template <typename Same>
    LONG FindOrEnter(std::uint64_t hash, LONG item, Same&& same)
    {
        const auto check = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = Home(check);; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.itemPlusOne == 0) {
                slot.check = check;
                slot.itemPlusOne = item + 1;
                ++count_;
                return item;
            }
            if (slot.check == check && same(slot.itemPlusOne - 1))
                return slot.itemPlusOne - 1;
        }
    }

    // Asks the processor to fetch the slot where a search for this hash
    // begins, so that a search issued a little later finds it in the cache.
    void Prefetch(std::uint64_t hash) const
    {
        __builtin_prefetch(&slots_[Home(static_cast<std::uint32_t>(hash >> 32))]);
    }

    // The number of the first item entered with this hash for which
    // same(number) holds, or -1.
    template <typename Same>
    LONG Find(std::uint64_t hash, Same&& same) const
    {
        const auto check = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = Home(check);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.itemPlusOne == 0)
                return -1;
            if (slot.check == check && same(slot.itemPlusOne - 1))
                return slot.itemPlusOne - 1;
        }
    }

private:
    // An empty slot is all zero, as the host's memory comes.
    struct Slot {
        std::uint32_t check;  // the hash's high bits, to skip most unequal items
        LONG itemPlusOne;
    };
    static constexpr std::size_t kMinimumCapacity = 16;
    // Item numbers are LONGs: the capacity stays within 2^32 slots, whose
    // home a check's bits can name.
    static constexpr std::size_t kLargestItems = std::size_t{1} << 31;
    static constexpr int kCheckBits = 32;

    std::size_t Capacity() const { return slots_ != nullptr ? mask_ + 1 : 0; }

    // A slot's home is named by the check's top bits, so that a larger
    // table finds the home of every entered item from its check alone.
    std::size_t Home(std::uint32_t check) const { return static_cast<std::size_t>(check) >> shift_; }

    // Zero-filled slots for `capacity` (a power of two) in place of the
    // table's, holding the items it held; false without memory, the table
    // as it was.
    bool Adopt(std::size_t capacity)
    {
        Slot* slots = GeAllocType<Slot>(capacity);
        if (slots == nullptr)
            return false;
        Slot* old = slots_;
        const std::size_t oldCapacity = Capacity();
        slots_ = slots;
        mask_ = capacity - 1;
        shift_ = kCheckBits;
        for (std::size_t c = capacity; c > 1; c /= 2)
            --shift_;
        for (std::size_t k = 0; k < oldCapacity; ++k) {
            if (old[k].itemPlusOne == 0)
                continue;
            std::size_t i = Home(old[k].check);
            while (slots_[i].itemPlusOne != 0)
                i = (i + 1) & mask_;
            slots_[i] = old[k];
        }
        GeFree(old);
        return true;
    }

    Slot* slots_ = nullptr;
    std::size_t mask_ = 0;
    int shift_ = kCheckBits;
    std::size_t count_ = 0;
};
