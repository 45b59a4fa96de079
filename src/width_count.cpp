#include "width_count.h"

namespace habakazu {
namespace {
#include "width_table.inc"
}  // namespace

int width_weight(char32_t code_point) {
  if (code_point > 0x10FFFF) return 1;
  const unsigned block = kWidthBlockOf[code_point >> kWidthBlockBits];
  return kWidthBlocks[block][code_point & ((1u << kWidthBlockBits) - 1)];
}

std::uint64_t len_halfwidth(std::u32string_view text) {
  std::uint64_t sum = 0;
  for (char32_t c : text) sum += width_weight(c);
  return sum;
}

std::uint64_t len_fullwidth(std::u32string_view text) { return (len_halfwidth(text) + 1) / 2; }

}  // namespace habakazu
