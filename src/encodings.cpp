/*
 * Searches the one table kEncodings in both directions; the first match wins, and no match gives
 * an empty result.
 */
#include "encodings.h"

namespace habakazu {

std::optional<decoder> decoder_for(std::string_view label) {
  for (const encoding& e : kEncodings) {
    if (e.label == label) return e.d;
  }
  return std::nullopt;
}

std::string_view label_of(decoder d) {
  for (const encoding& e : kEncodings) {
    if (e.d == d) return e.label;
  }
  return {};
}

}  // namespace habakazu
