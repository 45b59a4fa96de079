// The one place that picks the block code at run time, from the one list of them, and the
// portable code for processors without one: blocks that take nothing, and a line-feed search by
// memchr.
#include "blocks.h"

#include <cstring>

#include "kernels.h"

namespace habakazu {
namespace {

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

constexpr kernels kPortable{no_weighing_blocks, no_marked_blocks, no_weighing_blocks,
                            no_marked_blocks,   no_plain_blocks,  line_feeds_by_memchr};

bool always() { return true; }

#if defined(__x86_64__)
// Every feature the kernels are compiled for (avx2_target_begin.h): virtual machines may pass
// AVX2 through and hide the rest.
bool processor_has_avx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
}
#endif

// The block codes built for this processor, the fastest first and none last.
constexpr block_implementation kBlockImplementations[] = {
#if defined(__x86_64__)
    {block_code::avx2, "avx2", 32, &avx2::kKernels, processor_has_avx2},
#elif defined(__aarch64__)
    {block_code::neon, "neon", 16, &neon::kKernels, always},
#elif defined(__arm__)
    {block_code::neon, "neon", 16, &neon::kKernels, neon::processor_has_neon},
#elif defined(__wasm_simd128__)
    {block_code::simd128, "simd128", 16, &simd128::kKernels, always},
#endif
    {block_code::none, "none", 0, &kPortable, always},
};

}  // namespace

constexpr std::span<const block_implementation> kBlockCodes(kBlockImplementations);

const block_implementation& fastest_block_implementation() {
  for (const block_implementation& code : kBlockCodes) {
    if (code.runs_here()) return code;
  }
  return kBlockCodes.back();
}

const kernels* chosen_kernels = fastest_block_implementation().table;

bool block_code_runs() { return chosen_kernels != &kPortable; }

std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen_kernels->weigh_utf8(p, n, halfwidth);
}

marked_steps mark_utf8_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps) {
  return chosen_kernels->mark_utf8(p, n, marks, max_steps);
}

std::size_t weigh_sjis_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen_kernels->weigh_sjis(p, n, halfwidth);
}

marked_steps mark_sjis_blocks(const unsigned char* p, std::size_t n, text_marks* marks,
                              std::size_t max_steps) {
  return chosen_kernels->mark_sjis(p, n, marks, max_steps);
}

std::size_t skip_plain_sjis_blocks(const unsigned char* p, std::size_t n) {
  return chosen_kernels->skip_plain_sjis(p, n);
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  return chosen_kernels->find_line_feeds(p, n, offsets);
}

}  // namespace habakazu
