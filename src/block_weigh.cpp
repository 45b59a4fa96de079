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

// Weights of three-byte sequences by their row of 64 code points, looked up by three nibbles: the
// lead byte's low four bits and the second byte's high and low four. Each bit of a class byte
// stands for every combination of the nibbles its row set lists; a row's class is the AND of the
// three lookups. A rule byte, found the same way, names a range of third-byte columns whose
// weight is the other one, for the rows of kana, punctuation and full-width forms that hold a few
// narrow code points. Rows in no set are looked up one code point at a time. The unit tests weigh
// every code point through the blocks against width_weight.
struct row_set {
  const char* leads;  // hex digits: E0..EF by their low four bits
  const char* highs;  // 8..B: second bytes 80..BF by their high four bits
  const char* lows;
  int bit;
};

// Bit 7: weighs 1. Bits 0..6: weighs 2.
constexpr row_set kClassRows[] = {
    {"456789BCE", "89A", "0123456789ABCDEF", 0},  // CJK, Hangul, private use
    {"356789ABCE", "B", "0123456789ABCDEF", 1},
    {"4", "B", "012345689ABCDEF", 2},  // E4 B7: hexagrams, narrow
    {"3", "9A", "0123456789ABCDEF", 3},
    {"3", "8", "012359ABCDEF", 4},       // kana and CJK punctuation, but for rows 84, 86..88
    {"F", "B", "CD", 5},                 // full-width forms
    {"AF", "8", "0123456789ABCDEF", 6},  // Yi, private use
    {"F", "B", "ABE", 7},                // Arabic forms, half-width katakana
};

// Rule index by the lookups' AND: 1, 2, 3 for E3 80..82, 4 and 12 for EF BC and BD.
constexpr row_set kRuleRows[] = {
    {"3", "8", "02", 0},
    {"3", "8", "12", 1},
    {"F", "B", "CD", 2},
    {"F", "B", "D", 3},
};

// Per rule index, the columns (third byte's low six bits) whose weight differs from the row's.
struct column_range {
  int index, first, last;
};
constexpr column_range kRuleColumns[] = {
    {1, 0x3F, 0x3F},   // U+303F
    {2, 0x00, 0x00},   // U+3040
    {3, 0x17, 0x18},   // U+3097, U+3098
    {4, 0x00, 0x00},   // U+FF00
    {12, 0x21, 0x3F},  // U+FF61..U+FF7F: half-width
};

struct three_byte_tables {
  alignas(32) unsigned char class_lead[32], class_high[32], class_low[32];
  alignas(32) unsigned char rule_lead[32], rule_high[32], rule_low[32];
  alignas(32) unsigned char first[32], extra[32];
};

constexpr int hex_digit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

template <std::size_t N>
constexpr void add_rows(const row_set (&sets)[N], unsigned char* lead, unsigned char* high,
                        unsigned char* low) {
  for (const row_set& set : sets) {
    for (const char* c = set.leads; *c != '\0'; ++c) lead[hex_digit(*c)] |= 1 << set.bit;
    for (const char* c = set.highs; *c != '\0'; ++c) high[hex_digit(*c)] |= 1 << set.bit;
    for (const char* c = set.lows; *c != '\0'; ++c) low[hex_digit(*c)] |= 1 << set.bit;
  }
  for (int k = 16; k < 32; ++k) {  // both 16-byte halves alike: lookups stay within a half
    lead[k] = lead[k - 16];
    high[k] = high[k - 16];
    low[k] = low[k - 16];
  }
}

constexpr three_byte_tables make_three_byte_tables() {
  three_byte_tables t{};
  add_rows(kClassRows, t.class_lead, t.class_high, t.class_low);
  add_rows(kRuleRows, t.rule_lead, t.rule_high, t.rule_low);
  for (int k = 0; k < 32; ++k) t.first[k] = 0x80;  // no column
  for (const column_range& r : kRuleColumns) {
    for (int half = 0; half < 32; half += 16) {
      t.first[half + r.index] = static_cast<unsigned char>(r.first);
      t.extra[half + r.index] = static_cast<unsigned char>(r.last - r.first);
    }
  }
  return t;
}

constexpr three_byte_tables kThreeByte = make_three_byte_tables();

inline __m256i table(const unsigned char* bytes) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// Of the lanes of v that lead three-byte sequences continued by b1 and b2 (each lane of b1 and b2
// the byte one and two after the same lane of v): those whose weight the tables know, and of
// those, the ones that weigh 2.
struct three_byte_classes {
  std::uint64_t known;
  std::uint64_t wide;
};

inline three_byte_classes classify(const lanes& L, vec v, vec b1, vec b2) {
  const three_byte_tables* t = &kThreeByte;
  asm("" : "+r"(t));  // read the tables from memory rather than rebuild them
  const vec nibble = L.of(0x0F);
  const vec lead = _mm256_and_si256(v, nibble);
  const vec high = _mm256_and_si256(_mm256_srli_epi16(b1, 4), nibble);
  const vec low = _mm256_and_si256(b1, nibble);
  const vec row = _mm256_shuffle_epi8(table(t->class_lead), lead) &
                  _mm256_shuffle_epi8(table(t->class_high), high) &
                  _mm256_shuffle_epi8(table(t->class_low), low);
  const vec rule = _mm256_shuffle_epi8(table(t->rule_lead), lead) &
                   _mm256_shuffle_epi8(table(t->rule_high), high) &
                   _mm256_shuffle_epi8(table(t->rule_low), low);
  // The column from the third byte's low bits alone, as the code point takes it: a sequence open
  // at the blocks' end is given back by its code point, whatever its third byte turns out to be.
  const vec column = _mm256_and_si256(b2, L.of(0x3F));
  const vec offset = _mm256_sub_epi8(column, _mm256_shuffle_epi8(table(t->first), rule));
  const mask other = _mm256_cmpeq_epi8(
      _mm256_min_epu8(offset, _mm256_shuffle_epi8(table(t->extra), rule)), offset);
  const std::uint64_t narrow_row = L.bits(row);
  const std::uint64_t wide_row = L.bits(_mm256_cmpgt_epi8(row, _mm256_setzero_si256()));
  const std::uint64_t known = narrow_row | wide_row;
  return {known, known & (wide_row ^ L.bits(other))};
}

// The weight of the two- or three-byte sequence at s, by its code point.
inline int sequence_weight(const unsigned char* s) {
  if (s[0] >= 0xE0) return width_weight(three_byte_code_point(s));
  return width_weight(static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F)));
}

inline std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  const lanes L;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // continuation bytes that a sequence of the last block expects here
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  for (; i + kWidth + 2 <= n; i += kWidth) {
    const vec v = L.load(p + i);
    const std::uint64_t high = L.bits(v);
    const std::uint64_t line_ends = L.bits(L.line_ends(v));
    if ((high | carry) == 0) {  // ASCII alone
      sum += kWidth - std::popcount(line_ends);
      continue;
    }
    const std::uint64_t lead3 = L.bits(L.within(v, 0xE1, 0xEF) & ~L.equal(v, 0xED));
    const std::uint64_t lead2 = L.bits(L.within(v, 0xC2, 0xDF));
    const std::uint64_t continuation = L.bits(L.continuation(v));
    if ((high & ~continuation & ~lead3 & ~lead2) != 0 ||
        continuation != (((lead2 | lead3) << 1 | lead3 << 2 | carry) & kBlock)) {
      break;
    }
    carry = (lead3 >> (kWidth - 1) & 1) * 3 | (lead3 >> (kWidth - 2) & 1) | lead2 >> (kWidth - 1);

    sum += kWidth - std::popcount(high | line_ends);
    if ((lead3 | lead2) != 0) {
      const three_byte_classes classes = classify(L, v, L.load(p + i + 1), L.load(p + i + 2));
      const std::uint64_t known = lead3 & classes.known;
      sum += std::popcount(known) + std::popcount(lead3 & classes.wide);
      for (std::uint64_t rest = (lead3 & ~known) | lead2; rest != 0; rest &= rest - 1) {
        sum += sequence_weight(p + i + std::countr_zero(rest));
      }
    }
  }
  // Give back the sequence open at the end: it starts one byte back (a lead byte there, not a
  // continuation) or two.
  if (carry != 0) {
    i -= carry == 3 || p[i - 1] >= 0xC0 ? 1 : 2;
    sum -= sequence_weight(p + i);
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
