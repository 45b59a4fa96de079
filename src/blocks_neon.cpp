// The NEON block loops: block_loops.h on NEON's lanes. Built for ARM only.
#include "blocks_neon.h"

// The shared headers outside the NEON region: what they define is shared with other files.
#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

// clang-format off
#include "neon_target_begin.h"
#include "neon_lanes.h"
#include "block_loops.h"
// clang-format on

namespace habakazu::neon {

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

}  // namespace habakazu::neon

#include "neon_target_end.h"
