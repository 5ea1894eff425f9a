// Usable processors and memory limits on Windows; see Cores.h.
#include <windows.h>

#include <bit>
#include <thread>

#include "platform/Cores.h"

// Counts the set bits of the process's affinity mask (0x0F gives 4) and reads the memory limit
// flags of the job it runs in.
unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  const unsigned all = std::thread::hardware_concurrency();
  return all > 0 ? all : 1;
}

bool MemoryLimited() {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
  // A null job handle means the caller's own job; outside a job the query fails, which counts as
  // no limit.
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &info, sizeof info, nullptr)) {
    return false;
  }
  return (info.BasicLimitInformation.LimitFlags &
          (JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_JOB_MEMORY)) != 0;
}
