// The causes of failed POSIX calls: error numbers mapped onto the causes every platform shares.
// Used by the POSIX files and console.
#pragma once

#include "failure_cause.h"

namespace habakazu {

// An error number's cause, and the number; other for any number the list lacks.
system_failure errno_failure(int error);

}  // namespace habakazu
