// Failure injection: per kind of operation a running count, an optional
// operation number that fails once, and a switch that fails all of them.
#include "fault_injection.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace host {
namespace {

struct FaultState {
    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> failAt{0};  // the count that fails; 0 none
    std::atomic<bool> always{false};
};

constexpr std::size_t kFaultKinds = static_cast<std::size_t>(Fault::count);
std::array<FaultState, kFaultKinds> faults;
// Set while any fault is armed, so the common case is one load and one add.
std::atomic<bool> anyArmed{false};

FaultState* StateOf(Fault fault)
{
    std::size_t index = static_cast<std::size_t>(fault);
    return index < kFaultKinds ? &faults[index] : nullptr;
}

void UpdateArmed()
{
    bool armed = false;
    for (const FaultState& state : faults)
        armed = armed || state.always.load(std::memory_order_relaxed) ||
                state.failAt.load(std::memory_order_relaxed) != 0;
    anyArmed.store(armed, std::memory_order_relaxed);
}

}  // namespace

void FailNth(Fault fault, std::uint64_t n)
{
    FaultState* state = StateOf(fault);
    if (state == nullptr)
        return;
    state->failAt.store(n == 0 ? 0 : state->count.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
    UpdateArmed();
}

void FailAlways(Fault fault, bool on)
{
    FaultState* state = StateOf(fault);
    if (state == nullptr)
        return;
    state->always.store(on, std::memory_order_relaxed);
    UpdateArmed();
}

std::uint64_t Count(Fault fault)
{
    FaultState* state = StateOf(fault);
    return state == nullptr ? 0 : state->count.load(std::memory_order_relaxed);
}

void ResetFaults()
{
    for (FaultState& state : faults) {
        state.count.store(0, std::memory_order_relaxed);
        state.failAt.store(0, std::memory_order_relaxed);
        state.always.store(false, std::memory_order_relaxed);
    }
    anyArmed.store(false, std::memory_order_relaxed);
}

bool ShouldFail(Fault fault)
{
    FaultState* state = StateOf(fault);
    if (state == nullptr)
        return false;
    std::uint64_t number = state->count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!anyArmed.load(std::memory_order_relaxed))
        return false;
    if (state->always.load(std::memory_order_relaxed))
        return true;
    std::uint64_t failAt = state->failAt.load(std::memory_order_relaxed);
    if (failAt == 0 || number != failAt)
        return false;
    state->failAt.store(0, std::memory_order_relaxed);
    UpdateArmed();
    return true;
}

}  // namespace host
