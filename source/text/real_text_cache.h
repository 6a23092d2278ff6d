// The texts of recently written reals, so that a real met again is copied
// instead of formatted anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "c4d.h"
#include "number_text.h"

// The vertex split gives every point of a mesh about six copies with the
// same position, normal and weights, and the copies of one point lie close
// together in the vertex buffer, so most reals of a split mesh were
// written a little earlier.
class RealTextCache {
public:
    struct Entry;
    static constexpr int kIndexBits = 14;
    static constexpr std::size_t kEntries = std::size_t{1} << kIndexBits;

    // The table lives in zero-filled memory of the caller's (size 0 marks
    // an empty entry); without one the cache formats every real.
    void Use(Entry* table) { entries_ = table; }

    char* Append(char* out, Real value)
    {
        if (entries_ == nullptr)
            return AppendReal(out, value);
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Entry& entry = entries_[(bits * 2654435761u) >> (32 - kIndexBits)];
        if (entry.size != 0 && entry.bits == bits) {
            std::memcpy(out, entry.text, sizeof entry.text);
            return out + entry.size;
        }
        char* end = AppendReal(out, value);
        const std::size_t size = static_cast<std::size_t>(end - out);
        if (size <= sizeof entry.text) {
            entry.bits = bits;
            entry.size = static_cast<unsigned char>(size);
            std::memcpy(entry.text, out, size);
        }
        return end;
    }

    struct Entry {
        std::uint32_t bits;
        unsigned char size;
        char text[19];
    };

private:
    Entry* entries_ = nullptr;
};
