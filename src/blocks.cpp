// The one place that picks the block code at run time, and the portable code for processors
// without one: blocks that take nothing, and a line-feed search by memchr.
#include "blocks.h"

#include <cstring>

#include "blocks_avx2.h"
#include "test_hooks.h"

namespace habakazu {
namespace {

block_code fastest() {
#if defined(__x86_64__)
  // Every feature the kernels are compiled for (avx2_target_begin.h): virtual machines may pass
  // AVX2 through and hide the rest.
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("popcnt")) {
    return block_code::avx2;
  }
#endif
  return block_code::none;
}

block_code chosen = fastest();

std::size_t line_feeds_by_memchr(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  std::size_t count = 0;
  // Restarts one past each hit. For "a\n\nb" the hits are 1 and 2, then the last byte gives null
  // and the count is 2. After a hit on the final byte the length left is 0, which also ends the
  // loop.
  for (const unsigned char* lf = p;
       (lf = static_cast<const unsigned char*>(std::memchr(lf, '\n', p + n - lf))); ++lf) {
    offsets[count++] = static_cast<std::uint32_t>(lf - p);
  }
  return count;
}

}  // namespace

block_code fastest_block_code() { return fastest(); }

std::vector<block_code> available_block_codes() {
  std::vector<block_code> codes;
  for (int code = static_cast<int>(fastest()); code >= 0; --code) {
    codes.push_back(static_cast<block_code>(code));
  }
  return codes;
}

void use_block_code(block_code code) { chosen = code <= fastest() ? code : block_code::none; }

// Without a block code for this processor the parameters go unused.
std::size_t weigh_utf8_blocks([[maybe_unused]] const unsigned char* p,
                              [[maybe_unused]] std::size_t n,
                              [[maybe_unused]] std::uint64_t& halfwidth) {
#if defined(__x86_64__)
  if (chosen == block_code::avx2) return avx2::weigh_utf8(p, n, halfwidth);
#endif
  return 0;
}

std::size_t weigh_sjis_blocks([[maybe_unused]] const unsigned char* p,
                              [[maybe_unused]] std::size_t n,
                              [[maybe_unused]] std::uint64_t& halfwidth) {
#if defined(__x86_64__)
  if (chosen == block_code::avx2) return avx2::weigh_sjis(p, n, halfwidth);
#endif
  return 0;
}

std::size_t skip_plain_sjis_blocks([[maybe_unused]] const unsigned char* p,
                                   [[maybe_unused]] std::size_t n) {
#if defined(__x86_64__)
  if (chosen == block_code::avx2) return avx2::skip_plain_sjis(p, n);
#endif
  return 0;
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
#if defined(__x86_64__)
  if (chosen == block_code::avx2) return avx2::find_line_feeds(p, n, offsets);
#endif
  return line_feeds_by_memchr(p, n, offsets);
}

}  // namespace habakazu
