// The tables behind the UTF-8 block loops' weighing of three-byte sequences, and the weight of a
// sequence the tables leave to width_weight. Included by every block code's UTF-8 file.
#pragma once

#include <cstddef>

#include "width_count.h"

namespace habakazu {
namespace {

inline char32_t three_byte_code_point(const unsigned char* p) {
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

// The weight of the two- or three-byte sequence at s, by its code point.
inline int sequence_weight(const unsigned char* s) {
  if (s[0] >= 0xE0) return width_weight(three_byte_code_point(s));
  return width_weight(static_cast<char32_t>((s[0] & 0x1F) << 6 | (s[1] & 0x3F)));
}

}  // namespace
}  // namespace habakazu
