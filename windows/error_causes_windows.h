// The causes of failed Windows calls: GetLastError's codes mapped onto the causes every platform
// shares. Used by the Windows files and console.
#pragma once

#include "failure_cause.h"

namespace habakazu {

// A code's cause, and the code; other for any code the list lacks.
system_failure windows_failure(unsigned long error);

}  // namespace habakazu
