// The AVX2 block loops: block_loops.h on AVX2's lanes. Built for x86-64 only.
#include "blocks_avx2.h"

#if defined(__x86_64__)

// The shared headers outside the AVX2 region: what they define is shared with other files.
#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
#include "block_loops.h"
// clang-format on

namespace habakazu::avx2 {

std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return block_loops::weigh_utf8<lanes>(p, n, halfwidth);
}

std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return block_loops::weigh_sjis<lanes>(p, n, halfwidth);
}

std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  return block_loops::skip_plain_sjis<lanes>(p, n);
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  return block_loops::find_line_feeds<lanes>(p, n, offsets);
}

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
