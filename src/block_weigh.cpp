#include "block_weigh.h"

#include <bit>

#include "width_count.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HABAKAZU_BLOCKS 1
#endif

namespace habakazu {

#if defined(HABAKAZU_BLOCKS)
namespace {

// Compiled for AVX2 and used only where the processor has it; elsewhere every byte goes through
// the decoders' own loops.
#define HABAKAZU_AVX2 __attribute__((target("avx2,bmi,popcnt")))

HABAKAZU_AVX2 inline __m256i load(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Every byte value repeated across a block. The kernels read their constants from here through a
// pointer the compiler cannot see into: otherwise it rebuilds each one in registers, three
// instructions a time, on every block.
struct splat_table {
  alignas(32) unsigned char rows[256][32];
};

constexpr splat_table make_splats() {
  splat_table table{};
  for (int b = 0; b < 256; ++b) {
    for (int k = 0; k < 32; ++k) table.rows[b][k] = static_cast<unsigned char>(b);
  }
  return table;
}

constexpr splat_table kSplats = make_splats();

const splat_table* opaque_splats() {
  const splat_table* table = &kSplats;
  asm("" : "+r"(table));
  return table;
}

// Comparisons of each byte of a block with constants.
struct lanes {
  const splat_table* table = opaque_splats();

  HABAKAZU_AVX2 __m256i of(unsigned char b) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table->rows[b]));
  }
  HABAKAZU_AVX2 __m256i equal(__m256i v, unsigned char b) const {
    return _mm256_cmpeq_epi8(v, of(b));
  }
  // Lanes whose unsigned byte lies in [low, high].
  HABAKAZU_AVX2 __m256i within(__m256i v, unsigned char low, unsigned char high) const {
    const __m256i offset = _mm256_sub_epi8(v, of(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, of(high - low)), offset);
  }
};

HABAKAZU_AVX2 inline std::uint32_t mask_of(__m256i lanes) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
}

HABAKAZU_AVX2 inline __m256i either(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
HABAKAZU_AVX2 inline __m256i both(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
HABAKAZU_AVX2 inline __m256i but_not(__m256i a, __m256i b) { return _mm256_andnot_si256(b, a); }

// For a three-byte sequence led at each lane by v, continued by b1 and b2: the lanes whose
// character surely weighs 2, and those whose character surely weighs 1. The ranges are those of
// kana, CJK ideographs, CJK punctuation and the full- and half-width forms; every other sequence
// is looked up.
struct three_byte_classes {
  __m256i wide;
  __m256i narrow;
};

HABAKAZU_AVX2 inline three_byte_classes classify(const lanes& L, __m256i v, __m256i b1,
                                                 __m256i b2) {
  // U+5000..U+9FFF: all W.
  __m256i wide = L.within(v, 0xE5, 0xE9);
  // U+4000..U+4FFF: W but for the hexagrams U+4DC0..U+4DFF (E4 B7 xx).
  wide = either(wide, but_not(L.equal(v, 0xE4), L.equal(b1, 0xB7)));
  // U+3000..U+3FFF: W but for a few code points in rows 80, 81, 82, 84, 86, 87 and 88.
  const __m256i e3_rows =
      either(either(L.equal(b1, 0x83), L.equal(b1, 0x85)), L.within(b1, 0x89, 0xBF));
  const __m256i e3_80 = but_not(L.equal(b1, 0x80), L.equal(b2, 0xBF));         // not U+303F
  const __m256i e3_81 = but_not(L.equal(b1, 0x81), L.equal(b2, 0x80));         // not U+3040
  const __m256i e3_82 = but_not(L.equal(b1, 0x82), L.within(b2, 0x97, 0x98));  // not U+3097, U+3098
  const __m256i e3_wide = either(either(e3_rows, e3_80), either(e3_81, e3_82));
  wide = either(wide, both(L.equal(v, 0xE3), e3_wide));
  // U+FF01..U+FF60: F (EF BC 81 .. EF BD A0); U+FF61..U+FFBF: H or N (EF BD A1 .. EF BE BF).
  const __m256i ef = L.equal(v, 0xEF);
  const __m256i bd = L.equal(b1, 0xBD);
  const __m256i fullwidth =
      either(but_not(L.equal(b1, 0xBC), L.equal(b2, 0x80)), both(bd, L.within(b2, 0x80, 0xA0)));
  wide = either(wide, both(ef, fullwidth));
  const __m256i halfwidth = either(both(bd, L.within(b2, 0xA1, 0xBF)), L.equal(b1, 0xBE));
  return {wide, both(ef, halfwidth)};
}

char32_t three_byte_code_point(const unsigned char* p) {
  return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

// The blocks below follow each other at a fixed stride, so that loading one never waits for the
// verdict on the one before: a sequence that runs past a block's end is weighed with that block
// and its tail checked by the next. If the blocks stop with such a sequence open, they give it
// back, unweighed, to the caller's loop.

HABAKAZU_AVX2 std::size_t weigh_utf8_avx2(const unsigned char* p, std::size_t n,
                                          std::uint64_t& halfwidth) {
  const lanes L;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i one = L.of(1);
  __m256i lane_sums = zero;  // weights summed per quarter of the block, as four 64-bit numbers
  std::uint64_t looked_up = 0;
  std::uint64_t carry = 0;  // continuation bytes that a sequence of the last block expects here
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  for (; i + 34 <= n; i += 32) {
    const __m256i v = load(p + i);
    const __m256i non_ascii = _mm256_cmpgt_epi8(zero, v);
    const __m256i lead_lanes =
        but_not(L.within(v, 0xE1, 0xEF), either(L.equal(v, 0xE0), L.equal(v, 0xED)));
    const std::uint64_t ascii = ~mask_of(non_ascii) & 0xFFFFFFFFu;
    const std::uint64_t continuation = mask_of(_mm256_cmpgt_epi8(L.of(0xC0), v));  // 80..BF
    const std::uint64_t lead = mask_of(lead_lanes);
    const std::uint64_t expected = (lead << 1) | (lead << 2) | carry;
    if ((~(ascii | continuation | lead) & 0xFFFFFFFFu) != 0 ||
        continuation != (expected & 0xFFFFFFFFu)) {
      break;
    }
    carry = expected >> 32;

    const __m256i line_ends = either(L.equal(v, '\n'), L.equal(v, '\r'));
    __m256i weights = but_not(one, either(non_ascii, line_ends));
    if (lead != 0) {
      const three_byte_classes classes = classify(L, v, load(p + i + 1), load(p + i + 2));
      const __m256i lead_weights =
          _mm256_add_epi8(both(classes.wide, L.of(2)), both(classes.narrow, one));
      weights = _mm256_add_epi8(weights, both(lead_lanes, lead_weights));
      const std::uint64_t unsure =
          lead & ~std::uint64_t{mask_of(either(classes.wide, classes.narrow))};
      for (std::uint64_t rest = unsure; rest != 0; rest &= rest - 1) {
        looked_up += width_weight(three_byte_code_point(p + i + std::countr_zero(rest)));
      }
    }
    lane_sums = _mm256_add_epi64(lane_sums, _mm256_sad_epu8(weights, zero));
  }
  const __m128i halves =
      _mm_add_epi64(_mm256_castsi256_si128(lane_sums), _mm256_extracti128_si256(lane_sums, 1));
  std::uint64_t sum = looked_up + static_cast<std::uint64_t>(_mm_cvtsi128_si64(halves)) +
                      static_cast<std::uint64_t>(_mm_extract_epi64(halves, 1));
  if (carry != 0) {  // bits 0 and 1: the sequence starts one byte back; bit 0 alone: two
    i -= carry == 3 ? 1 : 2;
    sum -= width_weight(three_byte_code_point(p + i));
  }
  halfwidth += sum;
  return i;
}

// From a character boundary, which lead bytes lead: every other byte of a run of lead bytes,
// starting with the first. Adding a run's first bit clears the runs that start at even positions.
inline std::uint64_t leading_bytes(std::uint64_t lead_bytes) {
  constexpr std::uint64_t kEven = 0x5555555555555555u;
  const std::uint64_t run_starts = lead_bytes & ~(lead_bytes << 1);
  const std::uint64_t odd_runs = (lead_bytes + (run_starts & kEven)) & lead_bytes;
  const std::uint64_t even_runs = lead_bytes & ~odd_runs;
  return ((even_runs & kEven) | (odd_runs & ~kEven)) & 0xFFFFFFFFu;
}

// Two-byte codes whose trail byte t (lanes of t aligned with their lead's lanes in v) both
// encodings define, as characters that weigh 2.
HABAKAZU_AVX2 inline __m256i common_two_byte(const lanes& L, __m256i v, __m256i t) {
  // Kanji: rows whose every trail byte (40..7E, 80..FC) is defined.
  const __m256i kanji =
      either(but_not(L.within(v, 0x89, 0x9F), L.equal(v, 0x98)), L.within(v, 0xE0, 0xE9));
  __m256i ok = either(kanji, both(L.equal(v, 0x88), L.within(t, 0x9F, 0xFC)));
  ok = either(ok, both(L.equal(v, 0x98), either(L.within(t, 0x40, 0x72), L.within(t, 0x9F, 0xFC))));
  ok = either(ok, both(L.equal(v, 0xEA), L.within(t, 0x40, 0xA4)));
  // Full-width digits and Latin letters, hiragana.
  const __m256i row_82 = either(either(L.within(t, 0x4F, 0x58), L.within(t, 0x60, 0x79)),
                                either(L.within(t, 0x81, 0x9A), L.within(t, 0x9F, 0xF1)));
  ok = either(ok, both(L.equal(v, 0x82), row_82));
  // Katakana, Greek.
  const __m256i row_83 =
      either(L.within(t, 0x40, 0x96), either(L.within(t, 0x9F, 0xB6), L.within(t, 0xBF, 0xD6)));
  ok = either(ok, both(L.equal(v, 0x83), row_83));
  // Punctuation and symbols, but for 81 7C, 81 91, 81 92, which Shift_JIS maps to narrow ones.
  const __m256i row_81 =
      but_not(L.within(t, 0x40, 0xAC), either(L.equal(t, 0x7C), L.within(t, 0x91, 0x92)));
  ok = either(ok, both(L.equal(v, 0x81), row_81));
  // 7F is no trail byte in any row.
  return both(ok, either(L.within(t, 0x40, 0x7E), L.within(t, 0x80, 0xFC)));
}

HABAKAZU_AVX2 std::size_t weigh_sjis_avx2(const unsigned char* p, std::size_t n,
                                          std::uint64_t& halfwidth) {
  const lanes L;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // 1 when this block starts with the trail byte of the last one's code
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; i + 33 <= n; i += 32) {
    const __m256i v = load(p + i);
    const __m256i t = load(p + i + 1);
    const std::uint64_t leads =
        leading_bytes(mask_of(either(L.within(v, 0x81, 0x9F), L.within(v, 0xE0, 0xFC))) & ~carry);
    const std::uint64_t singles = ~leads & ~((leads << 1) | carry) & 0xFFFFFFFFu;
    const std::uint64_t single_ok =
        ~mask_of(_mm256_cmpgt_epi8(_mm256_setzero_si256(), v)) | mask_of(L.within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 ||
        (leads & ~std::uint64_t{mask_of(common_two_byte(L, v, t))}) != 0) {
      break;
    }
    const std::uint64_t line_ends = mask_of(either(L.equal(v, '\n'), L.equal(v, '\r')));
    sum += std::popcount(singles & ~line_ends) + 2 * std::popcount(leads);
    carry = leads >> 31;
  }
  if (carry != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

HABAKAZU_AVX2 std::size_t skip_plain_sjis_avx2(const unsigned char* p, std::size_t n) {
  const lanes L;
  std::uint64_t carry = 0;  // 1 when this block starts with the trail byte of the last one's code
  std::size_t i = 0;
  for (; i + 33 <= n; i += 32) {
    const __m256i v = load(p + i);
    const __m256i t = load(p + i + 1);
    // Code page 932's lead bytes; 85, 86, EB, EC and EF are no character there.
    const __m256i lead_lanes = either(
        either(L.within(v, 0x81, 0x84), L.within(v, 0x87, 0x9F)),
        either(either(L.within(v, 0xE0, 0xEA), L.within(v, 0xED, 0xEE)), L.within(v, 0xF0, 0xFC)));
    const std::uint64_t leads = leading_bytes(mask_of(lead_lanes) & ~carry);
    const std::uint64_t singles = ~leads & ~((leads << 1) | carry) & 0xFFFFFFFFu;
    const std::uint64_t no_character =
        mask_of(either(L.within(v, 0x85, 0x86), either(L.within(v, 0xEB, 0xEC), L.equal(v, 0xEF))));
    const std::uint64_t trail_ok =
        mask_of(either(L.within(t, 0x40, 0x7E), L.within(t, 0x80, 0xFC)));
    const std::uint64_t cp932_only_lead =
        mask_of(either(L.equal(v, 0x87), either(L.within(v, 0xED, 0xEE), L.within(v, 0xF0, 0xFC))));
    if ((singles & no_character) != 0 || (leads & ~trail_ok) != 0 ||
        (leads & cp932_only_lead) != 0) {
      break;
    }
    carry = leads >> 31;
  }
  return i - carry;
}

const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return kHaveAvx2 ? weigh_utf8_avx2(p, n, halfwidth) : 0;
}

std::size_t weigh_sjis_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return kHaveAvx2 ? weigh_sjis_avx2(p, n, halfwidth) : 0;
}

std::size_t skip_plain_sjis_blocks(const unsigned char* p, std::size_t n) {
  return kHaveAvx2 ? skip_plain_sjis_avx2(p, n) : 0;
}

#else

std::size_t weigh_utf8_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }
std::size_t weigh_sjis_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }
std::size_t skip_plain_sjis_blocks(const unsigned char*, std::size_t) { return 0; }

#endif

}  // namespace habakazu
