// The WebAssembly SIMD128 block loops: the 16-byte ones (blocks_16.h) on SIMD128's lanes. Built
// for the page only.
#include "blocks_simd128.h"

#include "blocks_16.h"
#include "simd128_lanes.h"

namespace habakazu::simd128 {

std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return blocks16::weigh_utf8<lanes>(p, n, halfwidth);
}

std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return blocks16::weigh_sjis<lanes>(p, n, halfwidth);
}

std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  return blocks16::skip_plain_sjis<lanes>(p, n);
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  return blocks16::find_line_feeds<lanes>(p, n, offsets);
}

}  // namespace habakazu::simd128
