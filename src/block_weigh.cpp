#include "block_weigh.h"

#include <bit>
#include <cstring>

#include "width_count.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define HABAKAZU_BLOCKS 1
#endif

namespace habakazu {
namespace {

std::size_t line_feeds_by_memchr(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  std::size_t count = 0;
  for (const unsigned char* lf = p;
       (lf = static_cast<const unsigned char*>(std::memchr(lf, '\n', p + n - lf))); ++lf) {
    offsets[count++] = static_cast<std::uint32_t>(lf - p);
  }
  return count;
}

}  // namespace

#if defined(HABAKAZU_BLOCKS)
namespace {

char32_t three_byte_code_point(const unsigned char* p) {
  return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

// Every byte value repeated across a block. The block loops read their constants from here
// through a pointer the compiler cannot see into: otherwise it rebuilds each one in registers,
// three instructions a time, on every block.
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

}  // namespace

// Compiled for AVX2 and used only where the processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif
namespace avx2_blocks {
namespace {

// 32 bytes a block; masks are vectors of 00 or FF bytes.
struct lanes {
  static constexpr int kWidth = 32;
  using vec = __m256i;
  using mask = __m256i;
  const splat_table* table = opaque_splats();

  static vec load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  vec of(unsigned char b) const {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(table->rows[b]));
  }
  static std::uint64_t bits(mask m) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(m)); }
  mask equal(vec v, unsigned char b) const { return _mm256_cmpeq_epi8(v, of(b)); }
  // Bytes in [low, high], unsigned.
  mask within(vec v, unsigned char low, unsigned char high) const {
    const vec offset = _mm256_sub_epi8(v, of(low));
    return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, of(high - low)), offset);
  }
  // Bytes 80..FF: below 0 as signed.
  static mask high(vec v) { return _mm256_cmpgt_epi8(_mm256_setzero_si256(), v); }
  // Bytes 80..BF: below C0 as signed.
  mask continuation(vec v) const { return _mm256_cmpgt_epi8(of(0xC0), v); }
  mask line_ends(vec v) const { return equal(v, '\n') | equal(v, '\r'); }
};

// The block loops, written against `lanes`, which the including namespace defines for one
// instruction set: its kWidth, its vector and mask types, and byte tests that give a mask of the
// bytes of a block that pass (equal, within, high, continuation, line_ends), with bits() turning a
// mask into an integer whose bit k stands for byte k.
//
// The blocks follow each other at a fixed stride, so that loading one never waits for the verdict
// on the one before: a sequence that runs past a block's end is weighed with that block and its
// tail checked by the next. If the blocks stop with such a sequence open, they give it back,
// unweighed, to the caller's loop.

constexpr int kWidth = lanes::kWidth;
constexpr std::uint64_t kBlock =
    kWidth == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << kWidth) - 1;
using vec = lanes::vec;
using mask = lanes::mask;

// Of three-byte sequences led by v and continued by b1 and b2 (each lane of b1 and b2 the byte one
// and two after the same lane of v): those whose character surely weighs 2, and those whose
// character surely weighs 1. The ranges are those of kana, CJK ideographs, CJK punctuation and
// the full- and half-width forms; every other sequence is looked up.
struct three_byte_classes {
  mask wide;
  mask narrow;
};

inline three_byte_classes classify(const lanes& L, vec v, vec b1, vec b2) {
  // U+5000..U+9FFF: all W. U+4000..U+4FFF: W but for the hexagrams U+4DC0..U+4DFF (E4 B7 xx).
  mask wide = L.within(v, 0xE5, 0xE9) | (L.equal(v, 0xE4) & ~L.equal(b1, 0xB7));
  // U+3000..U+3FFF: W but for U+303F, U+3040, U+3097, U+3098 and some of rows 84, 86, 87, 88.
  const mask b2_80 = L.equal(b2, 0x80);
  const mask e3 = L.equal(b1, 0x83) | L.equal(b1, 0x85) | L.within(b1, 0x89, 0xBF) |
                  (L.equal(b1, 0x80) & ~L.equal(b2, 0xBF)) | (L.equal(b1, 0x81) & ~b2_80) |
                  (L.equal(b1, 0x82) & ~L.within(b2, 0x97, 0x98));
  wide = wide | (L.equal(v, 0xE3) & e3);
  // U+FF01..U+FF60: F (EF BC 81 .. EF BD A0); U+FF61..U+FFBF: H or N (EF BD A1 .. EF BE BF).
  const mask ef = L.equal(v, 0xEF);
  const mask bd = L.equal(b1, 0xBD);
  wide = wide | (ef & ((L.equal(b1, 0xBC) & ~b2_80) | (bd & L.within(b2, 0x80, 0xA0))));
  const mask narrow = ef & ((bd & L.within(b2, 0xA1, 0xBF)) | L.equal(b1, 0xBE));
  return {wide, narrow};
}

inline std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  const lanes L;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // continuation bytes that a sequence of the last block expects here
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  for (; i + kWidth + 2 <= n; i += kWidth) {
    const vec v = L.load(p + i);
    const mask high = L.high(v);
    const mask lead_lanes = L.within(v, 0xE1, 0xEF) & ~L.equal(v, 0xED);
    const std::uint64_t lead = L.bits(lead_lanes);
    const std::uint64_t continuation = L.bits(L.continuation(v));
    if ((L.bits(high) & ~continuation & ~lead) != 0 ||
        continuation != (((lead << 1) | (lead << 2) | carry) & kBlock)) {
      break;
    }
    carry = (lead >> (kWidth - 1) & 1) * 3 | (lead >> (kWidth - 2) & 1);

    sum += std::popcount(L.bits(~high & ~L.line_ends(v)) & kBlock);
    if (lead != 0) {
      const three_byte_classes classes = classify(L, v, L.load(p + i + 1), L.load(p + i + 2));
      const std::uint64_t wide = lead & L.bits(classes.wide);
      const std::uint64_t narrow = lead & L.bits(classes.narrow);
      sum += 2 * std::popcount(wide) + std::popcount(narrow);
      for (std::uint64_t rest = lead & ~(wide | narrow); rest != 0; rest &= rest - 1) {
        sum += width_weight(three_byte_code_point(p + i + std::countr_zero(rest)));
      }
    }
  }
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
  return ((even_runs & kEven) | (odd_runs & ~kEven)) & kBlock;
}

// The bytes of a Shift_JIS block that lead a two-byte code; carry is 1 when the block starts with
// the trail byte of the last block's code.
inline std::uint64_t sjis_leads(const lanes& L, vec v, std::uint64_t carry) {
  return leading_bytes(L.bits(L.within(v, 0x81, 0x9F) | L.within(v, 0xE0, 0xFC)) & ~carry);
}

// Two-byte codes (lead v, trail t, lanes aligned) that both encodings define, as characters that
// weigh 2. Each lead byte of the common rows names a row; each row allows its trail bytes in up to
// five ranges, looked up by row number.
struct sjis_rows {
  // Row of lead bytes 80..8F, 90..9F and E0..EF by their low four bits; 0: not a common row.
  alignas(32) unsigned char row_8x[32], row_9x[32], row_ex[32];
  // Per row, the first trail byte of each range and how many follow it.
  alignas(32) unsigned char first[5][32], extra[5][32];
};

constexpr sjis_rows make_sjis_rows() {
  // Row 1: the kanji rows whose every trail byte is defined (89..97, 99..9F, E0..E9).
  // Rows 2..7: 81 punctuation and symbols (but for 81 7C, 81 91, 81 92, which Shift_JIS maps to
  // narrow characters), 82 full-width digits, Latin letters and hiragana, 83 katakana and Greek,
  // 88 and 98 where the kanji begin and break, EA where they end.
  constexpr unsigned char ranges[8][5][2] = {
      {{0x40, 0x7E}, {0x40, 0x7E}, {0x40, 0x7E}, {0x40, 0x7E}, {0x40, 0x7E}},  // unused
      {{0x40, 0x7E}, {0x80, 0xFC}, {0x80, 0xFC}, {0x80, 0xFC}, {0x80, 0xFC}},
      {{0x40, 0x7B}, {0x7D, 0x7E}, {0x80, 0x90}, {0x93, 0xAC}, {0xF0, 0xF7}},
      {{0x4F, 0x58}, {0x60, 0x79}, {0x81, 0x9A}, {0x9F, 0xF1}, {0x9F, 0xF1}},
      {{0x40, 0x7E}, {0x80, 0x96}, {0x9F, 0xB6}, {0xBF, 0xD6}, {0xBF, 0xD6}},
      {{0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}},
      {{0x40, 0x72}, {0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}},
      {{0x40, 0x7E}, {0x80, 0xA4}, {0x80, 0xA4}, {0x80, 0xA4}, {0x80, 0xA4}},
  };
  constexpr unsigned char row_8x[16] = {0, 2, 3, 4, 0, 0, 0, 0, 5, 1, 1, 1, 1, 1, 1, 1};
  constexpr unsigned char row_9x[16] = {1, 1, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1, 1, 1, 1};
  constexpr unsigned char row_ex[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 0, 0, 0, 0, 0};
  sjis_rows rows{};
  for (int k = 0; k < 32; ++k) {  // both 16-byte halves alike: lookups stay within a half
    rows.row_8x[k] = row_8x[k % 16];
    rows.row_9x[k] = row_9x[k % 16];
    rows.row_ex[k] = row_ex[k % 16];
    for (int r = 0; r < 5; ++r) {
      const int row = k % 16 < 8 ? k % 16 : 0;
      rows.first[r][k] = ranges[row][r][0];
      rows.extra[r][k] = static_cast<unsigned char>(ranges[row][r][1] - ranges[row][r][0]);
    }
  }
  return rows;
}

constexpr sjis_rows kSjisRows = make_sjis_rows();

inline __m256i table(const unsigned char* bytes) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

inline std::uint64_t common_two_byte(const lanes& L, vec v, vec t) {
  const sjis_rows* rows = &kSjisRows;
  asm("" : "+r"(rows));  // read the tables from memory rather than rebuild them
  const vec low = _mm256_and_si256(v, L.of(0x0F));
  const vec high = _mm256_and_si256(_mm256_srli_epi16(v, 4), L.of(0x0F));
  const vec row = (_mm256_shuffle_epi8(table(rows->row_8x), low) & L.equal(high, 0x08)) |
                  (_mm256_shuffle_epi8(table(rows->row_9x), low) & L.equal(high, 0x09)) |
                  (_mm256_shuffle_epi8(table(rows->row_ex), low) & L.equal(high, 0x0E));
  vec allowed = _mm256_setzero_si256();
  for (int r = 0; r < 5; ++r) {
    const vec offset = _mm256_sub_epi8(t, _mm256_shuffle_epi8(table(rows->first[r]), row));
    const vec extra = _mm256_shuffle_epi8(table(rows->extra[r]), row);
    allowed = allowed | _mm256_cmpeq_epi8(_mm256_min_epu8(offset, extra), offset);
  }
  return L.bits(allowed & ~_mm256_cmpeq_epi8(row, _mm256_setzero_si256()));
}

inline std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  const lanes L;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // 1 when this block starts with the trail byte of the last one's code
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; i + kWidth + 1 <= n; i += kWidth) {
    const vec v = L.load(p + i);
    const vec t = L.load(p + i + 1);
    const std::uint64_t leads = sjis_leads(L, v, carry);
    const std::uint64_t singles = ~leads & ~((leads << 1) | carry) & kBlock;
    // Single bytes: ASCII, or half-width katakana A1..DF.
    const std::uint64_t single_ok = L.bits(~L.high(v) | L.within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 || (leads & ~common_two_byte(L, v, t)) != 0) break;
    sum += std::popcount(singles & ~L.bits(L.line_ends(v))) + 2 * std::popcount(leads);
    carry = leads >> (kWidth - 1);
  }
  if (carry != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

inline std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  const lanes L;
  std::uint64_t carry = 0;  // 1 when this block starts with the byte after the last one's lead
  std::size_t i = 0;
  for (; i + kWidth <= n; i += kWidth) {
    const vec v = L.load(p + i);
    const std::uint64_t leads = sjis_leads(L, v, carry);
    // Only codes led by 87, ED, EE and F0..FC are defined by code page 932 alone.
    const std::uint64_t special =
        L.bits(L.equal(v, 0x87) | L.within(v, 0xED, 0xEE) | L.within(v, 0xF0, 0xFC));
    if ((leads & special) != 0) break;
    carry = leads >> (kWidth - 1);
  }
  return i - carry;
}

inline std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  const lanes L;
  std::size_t count = 0;
  std::size_t i = 0;
  // Two blocks a step, and the first two offsets written whether or not they exist (count stays
  // below i, so there is room): lines are long enough that a branch per line feed would mostly
  // be mispredicted.
  for (; i + 2 * std::size_t{kWidth} <= n; i += 2 * std::size_t{kWidth}) {
    std::uint64_t lf = L.bits(L.equal(L.load(p + i), '\n')) |
                       L.bits(L.equal(L.load(p + i + kWidth), '\n')) << kWidth;
    const int found = std::popcount(lf);
    offsets[count] = static_cast<std::uint32_t>(i + std::countr_zero(lf));
    lf &= lf - 1;
    offsets[count + 1] = static_cast<std::uint32_t>(i + std::countr_zero(lf));
    lf &= lf - 1;
    for (std::size_t k = count + 2; lf != 0; ++k, lf &= lf - 1) {
      offsets[k] = static_cast<std::uint32_t>(i + std::countr_zero(lf));
    }
    count += static_cast<std::size_t>(found);
  }
  for (; i < n; ++i) {
    if (p[i] == '\n') offsets[count++] = static_cast<std::uint32_t>(i);
  }
  return count;
}

}  // namespace
}  // namespace avx2_blocks
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace {

block_code fastest() {
  if (__builtin_cpu_supports("avx2")) return block_code::avx2;
  return block_code::none;
}

block_code chosen = fastest();

}  // namespace

block_code fastest_block_code() { return fastest(); }

void use_block_code(block_code code) { chosen = code; }

std::size_t weigh_utf8_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen == block_code::avx2 ? avx2_blocks::weigh_utf8(p, n, halfwidth) : 0;
}

std::size_t weigh_sjis_blocks(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  return chosen == block_code::avx2 ? avx2_blocks::weigh_sjis(p, n, halfwidth) : 0;
}

std::size_t skip_plain_sjis_blocks(const unsigned char* p, std::size_t n) {
  return chosen == block_code::avx2 ? avx2_blocks::skip_plain_sjis(p, n) : 0;
}

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  if (chosen == block_code::avx2) return avx2_blocks::find_line_feeds(p, n, offsets);
  return line_feeds_by_memchr(p, n, offsets);
}

#else

block_code fastest_block_code() { return block_code::none; }
void use_block_code(block_code) {}
std::size_t weigh_utf8_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }
std::size_t weigh_sjis_blocks(const unsigned char*, std::size_t, std::uint64_t&) { return 0; }
std::size_t skip_plain_sjis_blocks(const unsigned char*, std::size_t) { return 0; }

std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  return line_feeds_by_memchr(p, n, offsets);
}

#endif

}  // namespace habakazu
