// The kernels behind blocks.h's functions, one table for each block code, and the one list of the
// block codes: each instruction set's folder defines its table from block_loops.h on its lanes
// (avx2/, neon/, simd128/); blocks.cpp lists them with the portable code and runs the fastest the
// processor has. Used by the blocks' own files (and by POSIX's file that tells whether a 32-bit
// ARM processor has NEON).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "blocks.h"

namespace habakazu {

// Each does what the function of blocks.h with the same name and a _blocks suffix promises.
// Plain function pointers, so that choosing a block code is a single store.
struct kernels {
  std::size_t (*weigh_utf8)(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
  marked_steps (*mark_utf8)(const unsigned char* p, std::size_t n, text_marks* marks,
                            std::size_t max_steps);
  std::size_t (*weigh_sjis)(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth);
  marked_steps (*mark_sjis)(const unsigned char* p, std::size_t n, text_marks* marks,
                            std::size_t max_steps);
  std::size_t (*skip_plain_sjis)(const unsigned char* p, std::size_t n);
  std::size_t (*find_line_feeds)(const unsigned char* p, std::size_t n, std::uint32_t* offsets);
};

// x86-64 only: blocks.cpp asks the processor for every feature they are compiled for.
namespace avx2 {
extern const kernels kKernels;
}  // namespace avx2

// ARM only: every arm64 processor has NEON, and most armhf ones.
namespace neon {
extern const kernels kKernels;
// Whether this 32-bit ARM processor has NEON (posix/neon_posix.cpp): the system tells, as the
// instruction set cannot be asked.
bool processor_has_neon();
}  // namespace neon

// The page only: every browser it supports has SIMD128.
namespace simd128 {
extern const kernels kKernels;
}  // namespace simd128

// A block code built for this processor: what tests and benchmarks call it, how many bytes a
// block of it holds, its kernels and whether the processor runs them.
struct block_implementation {
  block_code code;
  const char* name;
  std::size_t width;  // 0 for none
  const kernels* table;
  bool (*runs_here)();
};

// The one list of them (blocks.cpp), the fastest first and none, the portable code, last: what
// blocks.cpp chooses from and the tests, fuzz targets and benchmarks loop over (block_codes.h).
extern const std::span<const block_implementation> kBlockCodes;

// The first on the list that runs here.
const block_implementation& fastest_block_implementation();

// The kernels that blocks.h's functions run now: the fastest's, unless a test asked for another.
extern const kernels* chosen_kernels;

}  // namespace habakazu
