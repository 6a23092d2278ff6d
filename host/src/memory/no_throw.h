// Runs host-side work that may run out of memory, turning that into a
// result: nothing throws across the plug-in interface.
#pragma once

#include <new>
#include <stdexcept>

namespace host {

// True when `work` ran to its end, false when it ran out of memory.
template <typename Work>
bool WithoutThrowing(Work&& work) noexcept
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {  // a size beyond what a container can hold
        return false;
    }
}

}  // namespace host
