// The line-feed search for AVX2, which detection uses to split the file into pieces.
#include "blocks_avx2.h"

#if defined(__x86_64__)

#include <bit>

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
// clang-format on

namespace habakazu::avx2 {

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  const lanes L;
  std::size_t count = 0;
  std::size_t i = 0;
  // Two blocks a step, and the first three offsets written whether or not they exist (count
  // stays below i, so there is room): a branch per line feed would mostly be mispredicted, and
  // a longer chain of writes costs more than the rare step with more line feeds.
  for (; i + 2 * std::size_t{kWidth} <= n; i += 2 * std::size_t{kWidth}) {
    std::uint64_t lf = L.bits(L.equal(L.load(p + i), '\n')) |
                       L.bits(L.equal(L.load(p + i + kWidth), '\n')) << kWidth;
    const int found = std::popcount(lf);
    std::uint32_t* const out = offsets + count;
    for (int k = 0; k < 3; ++k, lf &= lf - 1) {
      // Opaque, so that the compiler does not branch on whether any line feed is left.
      asm("" : "+r"(lf));
      out[k] = static_cast<std::uint32_t>(i + std::countr_zero(lf));
    }
    for (int k = 3; lf != 0; ++k, lf &= lf - 1) {
      out[k] = static_cast<std::uint32_t>(i + std::countr_zero(lf));
    }
    count += static_cast<std::size_t>(found);
  }
  for (; i < n; ++i) {
    if (p[i] == '\n') offsets[count++] = static_cast<std::uint32_t>(i);
  }
  return count;
}

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
