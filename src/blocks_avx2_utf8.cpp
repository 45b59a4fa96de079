// The UTF-8 block loop for AVX2: validates and weighs ASCII, two-byte sequences and the common
// three-byte rows 32 bytes at a time.
#include "blocks_avx2.h"

#if defined(__x86_64__)

#include <bit>

#include "utf8_rows.h"

// clang-format off
#include "avx2_target_begin.h"
#include "avx2_lanes.h"
// clang-format on

namespace habakazu::avx2 {
namespace {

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
