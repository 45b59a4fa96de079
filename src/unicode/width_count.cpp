#include "width_count.h"

namespace habakazu {

#include "width_table.inc"

static_assert(kWidthBlockBits == 8, "width_weight splits code points at bit 8");

std::uint64_t fullwidth_of(std::uint64_t halfwidth) { return (halfwidth + 1) / 2; }

std::uint64_t len_halfwidth(const text_weight& text) { return text.halfwidth; }

std::uint64_t len_fullwidth(const text_weight& text) { return fullwidth_of(text.halfwidth); }

std::uint64_t len_halfwidth(std::u32string_view text) {
  std::uint64_t sum = 0;
  for (char32_t c : text) sum += width_weight(c);
  return sum;
}

std::uint64_t len_fullwidth(std::u32string_view text) { return fullwidth_of(len_halfwidth(text)); }

}  // namespace habakazu
