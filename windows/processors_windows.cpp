#include <windows.h>

#include <bit>

#include "processors.h"

namespace habakazu {

// The processors of the process's affinity; a process spread over several processor groups has
// none to report, and may use them all.
unsigned usable_processors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  }
  const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? static_cast<unsigned>(active) : 1;
}

}  // namespace habakazu
