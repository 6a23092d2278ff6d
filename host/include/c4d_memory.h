// The host's allocator: non-throwing, zero-filled memory; null on failure.
//
// Classes whose objects a plug-in creates with `new (std::nothrow)` carry
// C4D_HOST_ALLOCATED, which routes new, new[], delete and delete[] of that
// class to the host's allocator. Plain arrays (flags, bytes) use GeAllocType.
#pragma once

#include <cstddef>
#include <new>

#include "c4d_types.h"

// Zero-filled block of `size` bytes from the host, or null.
void* GeAlloc(std::size_t size);
// Releases a block from GeAlloc; null is allowed.
void _GeFree(void* block);

template <typename T>
T* GeAllocType(std::size_t count)
{
    if (count > static_cast<std::size_t>(-1) / sizeof(T))
        return nullptr;
    return static_cast<T*>(GeAlloc(count * sizeof(T)));
}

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
