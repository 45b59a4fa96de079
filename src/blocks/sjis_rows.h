// The tables behind the Shift_JIS block loops: the two-byte codes both encodings define alike, and
// the classes of lead bytes that the code page 932 scan looks for. Included by every block code's
// Shift_JIS file.
#pragma once

#include <cstdint>

namespace habakazu {
namespace {

// Two-byte codes (lead v, trail t, lanes aligned) that both encodings define, as characters that
// weigh 2. Each lead byte of the common rows names a row; each row allows its trail bytes in up to
// three ranges, looked up by row number. Three, not the five that would hold every such code: each
// range costs every block, and the codes left out (below) are rare, and decoded one by one.
constexpr int kTrailRanges = 3;

struct sjis_rows {
  // Row of lead bytes 80..8F, 90..9F and E0..EF by their low four bits; 0: not a common row.
  alignas(32) unsigned char row_8x[32], row_9x[32], row_ex[32];
  // Per row, the first trail byte of each range and how many follow it.
  alignas(32) unsigned char first[kTrailRanges][32], extra[kTrailRanges][32];
};

constexpr sjis_rows make_sjis_rows() {
  // Row 1: the kanji rows whose every trail byte is defined (89..97, 99..9F, E0..E9).
  // Rows 2..7: 81 punctuation and symbols (but for 81 7C, 81 91, 81 92, which Shift_JIS maps to
  // narrow characters, and the rare ±× and ♯♭♪†‡¶ of 81 7D, 7E and F0..F7), 82 full-width digits,
  // capital letters and hiragana (not the small letters 81..9A), 83 katakana and capital Greek
  // (not the small 83 BF..D6), 88 and 98 where the kanji begin and break, EA where they end.
  constexpr unsigned char ranges[8][kTrailRanges][2] = {
      {{0x40, 0x7E}, {0x40, 0x7E}, {0x40, 0x7E}},  // unused
      {{0x40, 0x7E}, {0x80, 0xFC}, {0x80, 0xFC}},  // 1: kanji
      {{0x40, 0x7B}, {0x80, 0x90}, {0x93, 0xAC}},  // 2: 81
      {{0x4F, 0x58}, {0x60, 0x79}, {0x9F, 0xF1}},  // 3: 82
      {{0x40, 0x7E}, {0x80, 0x96}, {0x9F, 0xB6}},  // 4: 83
      {{0x9F, 0xFC}, {0x9F, 0xFC}, {0x9F, 0xFC}},  // 5: 88
      {{0x40, 0x72}, {0x9F, 0xFC}, {0x9F, 0xFC}},  // 6: 98
      {{0x40, 0x7E}, {0x80, 0xA4}, {0x80, 0xA4}},  // 7: EA
  };
  constexpr unsigned char row_8x[16] = {0, 2, 3, 4, 0, 0, 0, 0, 5, 1, 1, 1, 1, 1, 1, 1};
  constexpr unsigned char row_9x[16] = {1, 1, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1, 1, 1, 1};
  constexpr unsigned char row_ex[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 0, 0, 0, 0, 0};
  sjis_rows rows{};
  for (int k = 0; k < 32; ++k) {  // both 16-byte halves alike: lookups stay within a half
    rows.row_8x[k] = row_8x[k % 16];
    rows.row_9x[k] = row_9x[k % 16];
    rows.row_ex[k] = row_ex[k % 16];
    for (int r = 0; r < kTrailRanges; ++r) {
      const int row = k % 16 < 8 ? k % 16 : 0;
      rows.first[r][k] = ranges[row][r][0];
      rows.extra[r][k] = static_cast<unsigned char>(ranges[row][r][1] - ranges[row][r][0]);
    }
  }
  return rows;
}

constexpr sjis_rows kSjisRows = make_sjis_rows();

// The codes of row 81 that are no plain cell for the writers' measures, by their trail byte: the
// ideographic space and the punctuation that hangs at a row's end
// (、。，．？！’”）〕］｝〉》」』】), from two lookups by the trail's high and low four bits, ANDed
// as cp932_classes below are.
struct row_81_unplain {
  alignas(32) unsigned char by_high[32], by_low[32];
};

constexpr row_81_unplain make_row_81_unplain() {
  // Bit 0: 40..44, 48, 49. Bit 1: 66..6E, every other one. Bit 2: 70..7A, every other one.
  constexpr unsigned char by_high[16] = {0, 0, 0, 0, 1, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  row_81_unplain t{};
  for (int k = 0; k < 32; ++k) {  // both 16-byte halves alike: lookups stay within a half
    const int nibble = k % 16;
    t.by_high[k] = by_high[nibble];
    t.by_low[k] =
        static_cast<unsigned char>((nibble <= 4 || nibble == 8 || nibble == 9 ? 1 : 0) |
                                   (nibble >= 6 && nibble <= 0xE && nibble % 2 == 0 ? 2 : 0) |
                                   (nibble <= 0xA && nibble % 2 == 0 ? 4 : 0));
  }
  return t;
}

constexpr row_81_unplain kRow81Unplain = make_row_81_unplain();

// Lead byte values (81..9F, E0..FC) and, among them, those of the codes that only code page 932
// defines (87, ED, EE, F0..FC), from two lookups by the high and the low four bits: each bit of a
// class stands for one high nibble's share of the values, so that the AND of the lookups keeps a
// bit only where both nibbles agree. Fewer instructions than comparing ranges, which counts in a
// scan that usually runs to the file's end.
struct cp932_classes {
  alignas(32) unsigned char by_high[32], by_low[32];
};

constexpr unsigned char kLead8 = 1, kLead9E = 2, kLeadF = 4, kSpecial87 = 8, kSpecialE = 16;
constexpr unsigned char kLeadClasses = kLead8 | kLead9E | kLeadF;
constexpr unsigned char kSpecialClasses = kLeadF | kSpecial87 | kSpecialE;  // F0..FC: both

constexpr cp932_classes make_cp932_classes() {
  cp932_classes t{};
  for (int k = 0; k < 32; ++k) {  // both 16-byte halves alike: lookups stay within a half
    const int nibble = k % 16;
    t.by_high[k] = nibble == 0x8   ? kLead8 | kSpecial87
                   : nibble == 0x9 ? kLead9E
                   : nibble == 0xE ? kLead9E | kSpecialE
                   : nibble == 0xF ? kLeadF
                                   : 0;
    t.by_low[k] = static_cast<unsigned char>(
        kLead9E | (nibble != 0x0 ? kLead8 : 0) | (nibble <= 0xC ? kLeadF : 0) |
        (nibble == 0x7 ? kSpecial87 : 0) | (nibble == 0xD || nibble == 0xE ? kSpecialE : 0));
  }
  return t;
}

constexpr cp932_classes kCp932Classes = make_cp932_classes();

struct cp932_values {
  std::uint64_t leads;     // bytes 81..9F, E0..FC
  std::uint64_t specials;  // bytes 87, ED, EE, F0..FC
};

}  // namespace
}  // namespace habakazu
