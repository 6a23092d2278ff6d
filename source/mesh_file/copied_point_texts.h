// The text of the position line, and of the lines of the values that the
// vertex split carried, of every point that the split copied, kept while
// the buffer of the positions is written, so that the copies reuse it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "c4d.h"
#include "mesh/prepared_mesh.h"

// The copies hold the same values as the points they copy, so their text
// is the same; reusing it saves formatting the same numbers again. Without
// memory it keeps nothing and every point is formatted.
class CopiedPointTexts {
public:
    explicit CopiedPointTexts(const PreparedMesh& mesh)
        : sources_(mesh.splitSources), first_(mesh.splitFirst), count_(mesh.splitCount)
    {
        if (sources_ == nullptr || first_ <= 0 || count_ <= 0)
            return;
        sizes_ = GeAllocType<LONG>(static_cast<std::size_t>(first_));
        starts_ = GeAllocType<std::size_t>(static_cast<std::size_t>(first_));
        std::size_t wanted = 0;
        for (LONG k = 0; sizes_ != nullptr && k < count_; ++k) {
            const LONG source = sources_[k];
            if (source >= 0 && source < first_ && sizes_[source] == 0) {
                sizes_[source] = kWanted;
                ++wanted;
            }
        }
        capacity_ = wanted * kTypicalTextBytes;
        arena_ = GeAllocType<char>(capacity_);
        enabled_ = sizes_ != nullptr && starts_ != nullptr && arena_ != nullptr;
    }
    ~CopiedPointTexts()
    {
        GeFree(sizes_);
        GeFree(starts_);
        GeFree(arena_);
    }
    CopiedPointTexts(const CopiedPointTexts&) = delete;
    CopiedPointTexts& operator=(const CopiedPointTexts&) = delete;

    // The first point that is a copy (and may have kept text), `limit` when
    // there is no kept text at all: the points before it are sources only.
    LONG FirstCopy(LONG limit) const { return enabled_ ? std::min(first_, limit) : limit; }

    bool Wanted(LONG point) const { return enabled_ && point < first_ && sizes_[point] == kWanted; }

    void Keep(LONG point, const char* text, LONG size)
    {
        if (used_ + static_cast<std::size_t>(size) > capacity_ && !Grow(static_cast<std::size_t>(size)))
            return;
        std::memcpy(arena_ + used_, text, static_cast<std::size_t>(size));
        starts_[point] = used_;
        sizes_[point] = size;
        used_ += static_cast<std::size_t>(size);
    }

    // The kept text of the point that `point` copies, if any; `point` is
    // one from FirstCopy on.
    bool FindCopy(LONG point, const char** text, LONG* size) const
    {
        if (point - first_ >= count_)
            return false;
        const LONG source = sources_[point - first_];
        if (source < 0 || source >= first_ || sizes_[source] <= 0)
            return false;
        *text = arena_ + starts_[source];
        *size = sizes_[source];
        return true;
    }

private:
    static constexpr LONG kWanted = -1;
    static constexpr std::size_t kTypicalTextBytes = 128;

    bool Grow(std::size_t size)
    {
        std::size_t capacity = std::max(capacity_ * 2, used_ + size);
        char* larger = GeAllocType<char>(capacity);
        if (larger == nullptr) {
            enabled_ = false;
            return false;
        }
        std::memcpy(larger, arena_, used_);
        GeFree(arena_);
        arena_ = larger;
        capacity_ = capacity;
        return true;
    }

    const LONG* sources_;
    LONG first_;
    LONG count_;
    LONG* sizes_ = nullptr;            // per source point: kWanted, then the text's size
    std::size_t* starts_ = nullptr;    // per source point: where its text lies in the arena
    char* arena_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    bool enabled_ = false;
};
