/*
 * Counts a text's width, either by adding up each code point's table weight or by taking the sum a
 * decoded text already carries; both full-width counts halve that sum.
 */
#include "width_count.h"

namespace habakazu {

#include "width_table.inc"

static_assert(kWidthBlockBits == 8, "width_weight splits code points at bit 8");

std::uint64_t len_halfwidth(std::u32string_view text) {
  std::uint64_t sum = 0;
  for (char32_t c : text) sum += width_weight(c);
  return sum;
}

std::uint64_t len_halfwidth(const decoded_text& text) { return text.halfwidth; }

namespace {
// Rounds up, so 3 halves make 2.
std::uint64_t halved_rounding_up(std::uint64_t halfwidth) { return (halfwidth + 1) / 2; }
}  // namespace

std::uint64_t len_fullwidth(std::u32string_view text) {
  return halved_rounding_up(len_halfwidth(text));
}

std::uint64_t len_fullwidth(const decoded_text& text) {
  return halved_rounding_up(len_halfwidth(text));
}

}  // namespace habakazu
