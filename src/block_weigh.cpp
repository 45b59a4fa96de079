#include "block_weigh.h"

#include <bit>

#include "width_count.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace habakazu {

#if defined(__SSE2__)
namespace {

__m128i load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__m128i bytes_of(unsigned char b) { return _mm_set1_epi8(static_cast<char>(b)); }

unsigned mask_of(__m128i lanes) { return static_cast<unsigned>(_mm_movemask_epi8(lanes)); }

__m128i equal(__m128i v, unsigned char b) { return _mm_cmpeq_epi8(v, bytes_of(b)); }

// Lanes whose unsigned byte lies in [low, high].
__m128i within(__m128i v, unsigned char low, unsigned char high) {
  const __m128i offset = _mm_sub_epi8(v, bytes_of(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(offset, bytes_of(high - low)), offset);
}

// For a three-byte sequence led at each lane by v, continued by b1 and b2: the lanes whose
// character surely weighs 2, and those whose character surely weighs 1. The ranges are those of
// kana, CJK ideographs, CJK punctuation and the full- and half-width forms; every other sequence
// is looked up.
struct three_byte_classes {
  __m128i wide;
  __m128i narrow;
};

three_byte_classes classify(__m128i v, __m128i b1, __m128i b2) {
  // U+5000..U+9FFF: all W.
  __m128i wide = within(v, 0xE5, 0xE9);
  // U+4000..U+4FFF: W but for the hexagrams U+4DC0..U+4DFF (E4 B7 xx).
  wide = _mm_or_si128(wide, _mm_andnot_si128(equal(b1, 0xB7), equal(v, 0xE4)));
  // U+3000..U+3FFF: W but for a few code points in the rows below.
  const __m128i e3_uniform =
      _mm_or_si128(_mm_or_si128(equal(b1, 0x83), equal(b1, 0x85)), within(b1, 0x89, 0xBF));
  const __m128i e3_80 = _mm_andnot_si128(equal(b2, 0xBF), equal(b1, 0x80));         // not U+303F
  const __m128i e3_81 = _mm_andnot_si128(equal(b2, 0x80), equal(b1, 0x81));         // not U+3040
  const __m128i e3_82 = _mm_andnot_si128(within(b2, 0x97, 0x98), equal(b1, 0x82));  // U+3097/8
  const __m128i e3_wide = _mm_or_si128(_mm_or_si128(e3_uniform, e3_80), _mm_or_si128(e3_81, e3_82));
  wide = _mm_or_si128(wide, _mm_and_si128(equal(v, 0xE3), e3_wide));
  // U+FF01..U+FF60: F (EF BC 81 .. EF BD A0); U+FF61..U+FFBF: H or N (EF BD A1 .. EF BE BF).
  const __m128i ef = equal(v, 0xEF);
  const __m128i bd = equal(b1, 0xBD);
  const __m128i fullwidth = _mm_or_si128(_mm_andnot_si128(equal(b2, 0x80), equal(b1, 0xBC)),
                                         _mm_and_si128(bd, within(b2, 0x80, 0xA0)));
  wide = _mm_or_si128(wide, _mm_and_si128(ef, fullwidth));
  const __m128i halfwidth =
      _mm_or_si128(_mm_and_si128(bd, within(b2, 0xA1, 0xBF)), equal(b1, 0xBE));
  return {wide, _mm_and_si128(ef, halfwidth)};
}

char32_t three_byte_code_point(const unsigned char* p) {
  return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

}  // namespace

std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = bytes_of(1);
  const __m128i lane_index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i lane_sums = zero;  // weights summed per half of the block, as two 64-bit numbers
  std::uint64_t looked_up = 0;
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  while (i + 18 <= n) {
    const __m128i v = load(p + i);
    const __m128i non_ascii = _mm_cmplt_epi8(v, zero);
    const __m128i lead_lanes =
        _mm_andnot_si128(_mm_or_si128(equal(v, 0xE0), equal(v, 0xED)), within(v, 0xE1, 0xEF));
    const unsigned ascii = ~mask_of(non_ascii) & 0xFFFF;
    const unsigned continuation = mask_of(_mm_cmplt_epi8(v, bytes_of(0xC0)));  // 80..BF
    const unsigned lead = mask_of(lead_lanes);
    // A sequence that starts at byte 14 or 15 is left whole to the next block.
    const int length = (lead & 0x4000) ? 14 : (lead & 0x8000) ? 15 : 16;
    const unsigned window = (1u << length) - 1;
    const unsigned others = ~(ascii | continuation | lead) & window;
    // Every sequence led inside the window must end inside it, with exactly its continuations.
    const unsigned expected = ((lead & window) << 1) | ((lead & window) << 2);
    if (others != 0 || (expected & ~window) != 0 || (continuation & window) != expected) break;

    const __m128i line_ends = _mm_or_si128(equal(v, '\n'), equal(v, '\r'));
    __m128i weights = _mm_andnot_si128(_mm_or_si128(non_ascii, line_ends), one);
    if (lead != 0) {
      const three_byte_classes classes = classify(v, load(p + i + 1), load(p + i + 2));
      weights = _mm_add_epi8(
          weights, _mm_and_si128(lead_lanes, _mm_add_epi8(_mm_and_si128(classes.wide, bytes_of(2)),
                                                          _mm_and_si128(classes.narrow, one))));
      const unsigned rest = lead & window & ~mask_of(_mm_or_si128(classes.wide, classes.narrow));
      for (unsigned r = rest; r != 0; r &= r - 1) {
        looked_up += width_weight(three_byte_code_point(p + i + std::countr_zero(r)));
      }
    }
    weights = _mm_and_si128(weights, _mm_cmplt_epi8(lane_index, bytes_of(length)));
    lane_sums = _mm_add_epi64(lane_sums, _mm_sad_epu8(weights, zero));
    i += length;
  }
  halfwidth +=
      looked_up + static_cast<std::uint64_t>(_mm_cvtsi128_si64(lane_sums)) +
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lane_sums, lane_sums)));
  return i;
}

#else

std::size_t weigh_utf8_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }

#endif

}  // namespace habakazu
