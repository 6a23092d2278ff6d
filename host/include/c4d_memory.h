// The host's allocator: non-throwing, zero-filled memory; null on failure.
//
// Classes whose objects a plug-in creates with `new (std::nothrow)` carry
// C4D_HOST_ALLOCATED, which routes new, new[], delete and delete[] of that
// class to the host's allocator. Plain arrays (flags, bytes) use GeAllocType.
#pragma once

#include <cstddef>
#include <new>

#include "c4d_types.h"

// Zero-filled block of `size` bytes from the host, or null. The caller owns
// it and releases it with GeFree (or _GeFree).
void* GeAlloc(std::size_t size);
// Releases a block from GeAlloc; null is allowed.
void _GeFree(void* block);

// `count` zero-filled elements, or null (also when the size overflows);
// released with GeFree.
template <typename T>
T* GeAllocType(std::size_t count)
{
    if (count > static_cast<std::size_t>(-1) / sizeof(T))
        return nullptr;
    return static_cast<T*>(GeAlloc(count * sizeof(T)));
}

// Releases a block from GeAlloc or GeAllocType and sets the pointer to null.
template <typename T>
void GeFree(T*& block)
{
    _GeFree(block);
    block = nullptr;
}

#define C4D_HOST_ALLOCATED                                                                    \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept               \
    {                                                                                         \
        return GeAlloc(size);                                                                 \
    }                                                                                         \
    static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept             \
    {                                                                                         \
        return GeAlloc(size);                                                                 \
    }                                                                                         \
    static void operator delete(void* block) noexcept { _GeFree(block); }                     \
    static void operator delete[](void* block) noexcept { _GeFree(block); }                   \
    static void operator delete(void* block, const std::nothrow_t&) noexcept { _GeFree(block); } \
    static void operator delete[](void* block, const std::nothrow_t&) noexcept { _GeFree(block); }
