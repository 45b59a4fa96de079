// Asks the system whether a 32-bit ARM processor has NEON. Built for armhf only.
#include <sys/auxv.h>

#include <asm/hwcap.h>

#include "kernels.h"

namespace habakazu::neon {

bool processor_has_neon() { return (getauxval(AT_HWCAP) & HWCAP_NEON) != 0; }

}  // namespace habakazu::neon
