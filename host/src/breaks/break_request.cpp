// The break request: the one flag that Ctrl-C sets and that the plug-in
// polls through GeTestBreak.
#include <atomic>

#include "c4d_general.h"
#include "break_request.h"

namespace host {
namespace {

// Set from a signal handler, so a lock-free atomic.
std::atomic<bool> breakRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

bool BreakRequested()
{
    return breakRequested.load(std::memory_order_relaxed);
}

void RequestBreak()
{
    breakRequested.store(true, std::memory_order_relaxed);
}

void ClearBreak()
{
    breakRequested.store(false, std::memory_order_relaxed);
}

}  // namespace host

Bool GeTestBreak()
{
    return host::BreakRequested() ? 1 : 0;
}
