// The host's allocator: zero-filled blocks, null on failure or when an
// injected allocation fault says so.
#include "c4d_memory.h"

#include <cstdlib>

#include "fault_injection.h"

void* GeAlloc(std::size_t size)
{
    if (host::ShouldFail(host::Fault::allocation))
        return nullptr;
    // A request for 0 bytes still gets a block of its own, so null always
    // means failure.
    return std::calloc(size == 0 ? 1 : size, 1);
}

void _GeFree(void* block)
{
    std::free(block);
}
