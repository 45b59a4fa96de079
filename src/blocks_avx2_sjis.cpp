// The Shift_JIS block loops for AVX2: weighing the codes both Shift_JIS and code page 932 define
// alike, and skipping blocks without a code that only code page 932 defines.
#include "blocks_avx2.h"

#if defined(__x86_64__)

#include <bit>

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
// clang-format on

namespace habakazu::avx2 {
namespace {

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

}  // namespace

std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  const lanes L;
  std::uint64_t sum = 0;
  sjis_framing framing;
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; i + kWidth + 1 <= n; i += kWidth) {
    const vec v = L.load(p + i);
    const std::uint64_t high = L.bits(L.high(v));
    if ((high | framing.carry(i)) == 0) {  // ASCII alone, from a character boundary
      sum += kWidth - std::popcount(L.bits(L.line_ends(v)));
      framing.boundary = i + kWidth;
      continue;
    }
    const vec t = L.load(p + i + 1);
    const std::uint64_t lead_values = sjis_lead_values(L, v);
    const std::uint64_t leads = framing.leads(i, lead_values);
    const std::uint64_t singles = ~leads & ~((leads << 1) | framing.carry(i)) & kBlock;
    // Single bytes: ASCII, or half-width katakana A1..DF.
    const std::uint64_t single_ok = L.bits(~L.high(v) | L.within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 || (leads & ~common_two_byte(L, v, t)) != 0) break;
    sum += std::popcount(singles & ~L.bits(L.line_ends(v))) + 2 * std::popcount(leads);
    framing.move_past(i, lead_values);
  }
  if (framing.carry(i) != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

namespace {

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

inline cp932_values cp932_values_of(const lanes& L, vec v) {
  const cp932_classes* t = &kCp932Classes;
  asm("" : "+r"(t));  // read the tables from memory rather than rebuild them
  const vec nibble = L.of(0x0F);
  const vec high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
  const vec classes = _mm256_shuffle_epi8(table(t->by_high), high) &
                      _mm256_shuffle_epi8(table(t->by_low), _mm256_and_si256(v, nibble));
  const vec none = _mm256_setzero_si256();
  return {~L.bits(_mm256_cmpeq_epi8(classes & L.of(kLeadClasses), none)) & kBlock,
          ~L.bits(_mm256_cmpeq_epi8(classes & L.of(kSpecialClasses), none)) & kBlock};
}

}  // namespace

// Stops at the first lead byte of a code that only code page 932 defines, so that the caller
// looks at that code alone and hands straight back. Two blocks a step: a file is usually
// scanned to its end.
std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  const lanes L;
  sjis_framing framing;
  std::size_t i = 0;
  constexpr std::uint64_t kTwoBlocks = ~std::uint64_t{0};
  static_assert(2 * kWidth == 64);
  for (; i + 2 * std::size_t{kWidth} <= n; i += 2 * std::size_t{kWidth}) {
    const cp932_values a = cp932_values_of(L, L.load(p + i));
    const cp932_values b = cp932_values_of(L, L.load(p + i + kWidth));
    const std::uint64_t leads = a.leads | b.leads << kWidth;
    const std::uint64_t special =
        framing.leads(i, leads, kTwoBlocks) & (a.specials | b.specials << kWidth);
    if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special));
    framing.move_past(i, leads, kTwoBlocks);
  }
  for (; i + kWidth <= n; i += kWidth) {
    const cp932_values v = cp932_values_of(L, L.load(p + i));
    const std::uint64_t special = framing.leads(i, v.leads) & v.specials;
    if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special));
    framing.move_past(i, v.leads);
  }
  return i - framing.carry(i);
}

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
