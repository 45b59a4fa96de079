// Names for the cases of parameterised tests. GoogleTest takes only letters, digits and
// underscores there, and a name that says what the case is reads better in ctest than a dump of
// the parameter's bytes.
#pragma once

#include <string>
#include <string_view>

namespace habakazu {

// The words' letters and digits, each run of anything else made one underscore.
inline std::string test_name(std::string_view words) {
  std::string name;
  bool gap = false;
  for (const char c : words) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "none" : name;
}

}  // namespace habakazu
