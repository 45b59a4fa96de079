// The one place that picks the block code at run time, and the portable code for processors
// without one: blocks that take nothing, and a line-feed search by memchr.
#include "blocks.h"

#include <cstring>

#include "avx2/blocks_avx2.h"
#include "block_codes.h"
#include "neon/blocks_neon.h"
#include "simd128/blocks_simd128.h"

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
#elif defined(__aarch64__)
  return block_code::neon;
#elif defined(__arm__)
  if (neon::processor_has_neon()) return block_code::neon;
#elif defined(__wasm_simd128__)
  return block_code::simd128;
#endif
  return block_code::none;
}

std::size_t no_weighing_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }
std::size_t no_plain_blocks(const unsigned char*, std::size_t) { return 0; }
marked_steps no_marked_blocks(const unsigned char*, std::size_t, text_marks*, std::size_t) {
  return {0, 0};
}

std::size_t line_feeds_by_memchr(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  std::size_t count = 0;
  for (const unsigned char* lf = p;
       (lf = static_cast<const unsigned char*>(std::memchr(lf, '\n', p + n - lf))); ++lf) {
    offsets[count++] = static_cast<std::uint32_t>(lf - p);
  }
  return count;
}

// Each block code's kernels, so that choosing one is a single store.
struct kernels {
  std::size_t (*weigh_utf8)(const unsigned char*, std::size_t, std::uint64_t&);
  marked_steps (*mark_utf8)(const unsigned char*, std::size_t, text_marks*, std::size_t);
  std::size_t (*weigh_sjis)(const unsigned char*, std::size_t, std::uint64_t&);
  marked_steps (*mark_sjis)(const unsigned char*, std::size_t, text_marks*, std::size_t);
  std::size_t (*skip_plain_sjis)(const unsigned char*, std::size_t);
  std::size_t (*find_line_feeds)(const unsigned char*, std::size_t, std::uint32_t*);
};

constexpr kernels kPortable{no_weighing_blocks, no_marked_blocks, no_weighing_blocks,
                            no_marked_blocks,   no_plain_blocks,  line_feeds_by_memchr};

const kernels* kernels_of([[maybe_unused]] block_code code) {
#if defined(__x86_64__)
  static constexpr kernels kAvx2{avx2::weigh_utf8, avx2::mark_utf8,       avx2::weigh_sjis,
                                 avx2::mark_sjis,  avx2::skip_plain_sjis, avx2::find_line_feeds};
  if (code == block_code::avx2) return &kAvx2;
#elif defined(__arm__) || defined(__aarch64__)
  static constexpr kernels kNeon{neon::weigh_utf8, neon::mark_utf8,       neon::weigh_sjis,
                                 neon::mark_sjis,  neon::skip_plain_sjis, neon::find_line_feeds};
  if (code == block_code::neon) return &kNeon;
#elif defined(__wasm_simd128__)
  static constexpr kernels kSimd128{simd128::weigh_utf8,      simd128::mark_utf8,
                                    simd128::weigh_sjis,      simd128::mark_sjis,
                                    simd128::skip_plain_sjis, simd128::find_line_feeds};
  if (code == block_code::simd128) return &kSimd128;
#endif
  return &kPortable;
}

const kernels* chosen = kernels_of(fastest());

}  // namespace

block_code fastest_block_code() { return fastest(); }

std::vector<block_code> available_block_codes() {
  if (fastest() == block_code::none) return {block_code::none};
  return {fastest(), block_code::none};
}

void use_block_code(block_code code) {
  chosen = kernels_of(code == fastest() ? code : block_code::none);
}

bool block_code_runs() { return chosen != &kPortable; }

std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen->weigh_utf8(p, n, halfwidth);
}

marked_steps mark_utf8_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps) {
  return chosen->mark_utf8(p, n, marks, max_steps);
}

std::size_t weigh_sjis_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen->weigh_sjis(p, n, halfwidth);
}

marked_steps mark_sjis_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps) {
  return chosen->mark_sjis(p, n, marks, max_steps);
}

std::size_t skip_plain_sjis_blocks(const unsigned char* p, std::size_t n) {
  return chosen->skip_plain_sjis(p, n);
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  return chosen->find_line_feeds(p, n, offsets);
}

}  // namespace habakazu
