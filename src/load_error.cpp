/*
 * Makes a path printable on one line: a newline byte becomes the four characters \x0A.
 */
#include "load_error.h"

#include <cstdio>

namespace habakazu {

std::string printable_path(std::string_view path) {
  std::string out;
  for (const char c : path) {
    // Unsigned, so that UTF-8 bytes don't compare below 0x20.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace habakazu
