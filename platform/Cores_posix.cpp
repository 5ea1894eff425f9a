// Usable processors and memory limits on Linux and the like; see Cores.h.
#include <sched.h>
#include <sys/resource.h>

#include <initializer_list>
#include <thread>

#include "platform/Cores.h"

// Counts the processors in the affinity mask of the calling thread, falling back on the standard
// library's count, and tells whether a soft limit on address space or data is set.
unsigned UsableCores() {
#ifdef CPU_COUNT
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  // hardware_concurrency may give 0 when the count is unknown.
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

bool MemoryLimited() {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return true;
  }
  return false;
}
