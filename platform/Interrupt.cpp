// The interrupt noted by the platform's handler; see Interrupt.h.
#include <atomic>

#include "platform/Interrupt.h"

namespace {

std::atomic<int> gStatus{0};
std::atomic<int> gHolds{0};
static_assert(std::atomic<int>::is_always_lock_free, "read and written inside a signal handler");

}  // namespace

int InterruptStatus() { return gStatus.load(); }

void SetInterruptStatus(int status) { gStatus.store(status); }

void HoldInterrupts() { ++gHolds; }

void ReleaseInterrupts() { --gHolds; }

bool InterruptsHeld() { return gHolds.load() > 0; }
