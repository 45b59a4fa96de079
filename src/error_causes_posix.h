// The causes of failed POSIX calls (error numbers), in words for the user. Used by the POSIX
// files and console.
#pragma once

#include <string>

namespace habakazu {

// An error number's cause; any number without words of its own, by its number.
std::string system_error_cause(int error);

}  // namespace habakazu
