// The UTF-8 block loop for AVX2: validates and weighs ASCII, two-byte sequences and the common
// three-byte rows 32 bytes at a time.
#include "blocks_avx2.h"

#if defined(__x86_64__)

#include <bit>

#include "width_count.h"

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
// clang-format on

namespace habakazu::avx2 {
namespace {

char32_t three_byte_code_point(const unsigned char* p) {
  return (p[0] & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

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

}  // namespace

std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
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

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
