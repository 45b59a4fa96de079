/*
 * Counts the processors the calling thread may run on, not those installed; 1 if the call fails.
 */
#include "processors.h"

#include <sched.h>

namespace habakazu {

unsigned usable_processors() {
  cpu_set_t usable;
  const int cpus = ::sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  return cpus > 0 ? static_cast<unsigned>(cpus) : 1;
}

}  // namespace habakazu
