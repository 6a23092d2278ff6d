// A growable list of plain records in the host's memory that grows by
// chunks of a fixed size, for lists that may grow to gigabytes (the
// keyframes of a long animation): growing never moves what it holds, so
// every append costs about the same, where a list that doubles copies all
// of itself at once, and its memory is its records' and at most one chunk.
#pragma once

#include <limits>
#include <type_traits>

#include "c4d.h"

template <typename T>
class ChunkedList {
    static_assert(std::is_trivially_copyable<T>::value, "records are plain bytes");

public:
    ChunkedList() = default;
    ~ChunkedList()
    {
        for (LONG c = 0; c < chunkCount_; ++c)
            GeFree(chunks_[c]);
        GeFree(chunks_);
    }
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;

    LONG Count() const { return count_; }
    const T& operator[](LONG index) const { return chunks_[index >> kChunkBits][index & kChunkMask]; }
    T& operator[](LONG index) { return chunks_[index >> kChunkBits][index & kChunkMask]; }

    // False when there was no memory for it, or when the list holds as many
    // records as a LONG numbers; the list stays as it was.
    bool Append(const T& item)
    {
        if (count_ == kMostItems)
            return false;
        if ((count_ & kChunkMask) == 0 && (count_ >> kChunkBits) == chunkCount_ && !AddChunk())
            return false;
        (*this)[count_] = item;
        ++count_;
        return true;
    }

private:
    static constexpr int kChunkBits = 14;
    static constexpr LONG kChunkItems = LONG(1) << kChunkBits;
    static constexpr LONG kChunkMask = kChunkItems - 1;
    static constexpr LONG kMostItems = std::numeric_limits<LONG>::max();
    static constexpr LONG kFirstChunkRoom = 8;

    bool AddChunk()
    {
        if (chunkCount_ == chunkRoom_) {
            // A chunk per 2^14 records: the table of a full list is 2^17
            // pointers, and doubling it never overflows.
            const LONG room = chunkRoom_ == 0 ? kFirstChunkRoom : chunkRoom_ * 2;
            T** larger = GeAllocType<T*>(static_cast<std::size_t>(room));
            if (larger == nullptr)
                return false;
            for (LONG c = 0; c < chunkCount_; ++c)
                larger[c] = chunks_[c];
            GeFree(chunks_);
            chunks_ = larger;
            chunkRoom_ = room;
        }
        T* chunk = GeAllocType<T>(static_cast<std::size_t>(kChunkItems));
        if (chunk == nullptr)
            return false;
        chunks_[chunkCount_++] = chunk;
        return true;
    }

    T** chunks_ = nullptr;
    LONG chunkCount_ = 0;
    LONG chunkRoom_ = 0;
    LONG count_ = 0;
};
