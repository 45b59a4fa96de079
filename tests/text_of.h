// Texts the writers' measures' tests build: a unit repeated, and UTF-8 of code points. Used by
// the writers' measures' and the notation filter's tests.
#pragma once

#include <string>
#include <string_view>

#include "wide_text.h"

namespace habakazu {

inline std::u32string times(std::u32string_view unit, int n) {
  std::u32string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

inline std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

}  // namespace habakazu
