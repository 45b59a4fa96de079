// The Shift_JIS block loops for AVX2: weighing the codes both Shift_JIS and code page 932 define
// alike, and skipping blocks without a code that only code page 932 defines.
#include "blocks_avx2.h"

#if defined(__x86_64__)

#include <bit>

#include "sjis_framing.h"
#include "sjis_rows.h"

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
// clang-format on

namespace habakazu::avx2 {
namespace {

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
    const std::uint64_t leads = framing.leads(i, lead_values, kBlock);
    const std::uint64_t singles = ~leads & ~((leads << 1) | framing.carry(i)) & kBlock;
    // Single bytes: ASCII, or half-width katakana A1..DF.
    const std::uint64_t single_ok = L.bits(~L.high(v) | L.within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 || (leads & ~common_two_byte(L, v, t)) != 0) break;
    sum += std::popcount(singles & ~L.bits(L.line_ends(v))) + 2 * std::popcount(leads);
    framing.move_past(i, lead_values, kBlock);
  }
  if (framing.carry(i) != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

namespace {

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
    const std::uint64_t special = framing.leads(i, v.leads, kBlock) & v.specials;
    if (special != 0) return i + static_cast<std::size_t>(std::countr_zero(special));
    framing.move_past(i, v.leads, kBlock);
  }
  return i - framing.carry(i);
}

}  // namespace habakazu::avx2

#include "avx2_target_end.h"

#endif
