// The causes of failed Windows calls (GetLastError's codes), in words for the user. Used by the
// Windows files and console.
#pragma once

#include <string>

namespace habakazu {

// A code's cause; any code without words of its own, by its number.
std::string windows_error_cause(unsigned long error);

}  // namespace habakazu
