// The WebAssembly SIMD128 block loops: block_loops.h on SIMD128's lanes. Built for the page only.
#include "blocks_simd128.h"

#include "block_loops.h"
#include "simd128_lanes.h"

namespace habakazu::simd128 {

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

}  // namespace habakazu::simd128
