// The block loops at 16 bytes a block, written once against a lanes type that an instruction set's
// file supplies (simd128_lanes.h, neon_lanes.h): blocks_simd128.cpp and blocks_neon.cpp instantiate
// them. The same algorithm as the AVX2 loops; see blocks.h for what each promises.
//
// A lanes type L has static functions over 16-byte vectors L::vec: load (unaligned), of (a byte
// repeated), table (16 aligned bytes), lookup (table bytes by indices 0..15), high_nibbles, the
// byte tests equal, within (unsigned range), at_most (unsigned, per lane), positive (signed),
// is_zero, high (80..FF), and sub, all giving vectors of 00 or FF per lane; and bits, the top bit
// of each lane as bit k of an integer. &, | and ~ work on vectors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

namespace habakazu::blocks16 {
namespace {

constexpr int kWidth = 16;
constexpr std::uint64_t kBlock = 0xFFFF;
constexpr std::uint64_t kFourBlocks = ~std::uint64_t{0};

// Builtins rather than <bit>: nothing here may be a function that other files share, since this
// file may be compiled for an instruction set that the processor lacks (blocks.cpp decides).
inline int ones(std::uint64_t x) { return __builtin_popcountll(x); }
inline int first_one(std::uint64_t x) { return __builtin_ctzll(x); }

template <class L>
typename L::vec line_ends(typename L::vec v) {
  return L::equal(v, '\n') | L::equal(v, '\r');
}

template <class L>
three_byte_classes classify(typename L::vec v, typename L::vec b1, typename L::vec b2) {
  using vec = typename L::vec;
  const three_byte_tables& t = kThreeByte;
  const vec nibble = L::of(0x0F);
  const vec lead = v & nibble;
  const vec high = L::high_nibbles(b1);
  const vec low = b1 & nibble;
  const vec row = L::lookup(L::table(t.class_lead), lead) &
                  L::lookup(L::table(t.class_high), high) & L::lookup(L::table(t.class_low), low);
  const vec rule = L::lookup(L::table(t.rule_lead), lead) & L::lookup(L::table(t.rule_high), high) &
                   L::lookup(L::table(t.rule_low), low);
  // The column from the third byte's low bits alone, as the code point takes it: a sequence open
  // at the blocks' end is given back by its code point, whatever its third byte turns out to be.
  const vec column = b2 & L::of(0x3F);
  const vec offset = L::sub(column, L::lookup(L::table(t.first), rule));
  const vec other = L::at_most(offset, L::lookup(L::table(t.extra), rule));
  const std::uint64_t narrow_row = L::bits(row);
  const std::uint64_t wide_row = L::bits(L::positive(row));
  const std::uint64_t known = narrow_row | wide_row;
  return {known, known & (wide_row ^ L::bits(other))};
}

template <class L>
std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  using vec = typename L::vec;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // continuation bytes that a sequence of the last block expects here
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  for (; i + kWidth + 2 <= n; i += kWidth) {
    const vec v = L::load(p + i);
    const std::uint64_t high = L::bits(v);
    const std::uint64_t ends = L::bits(line_ends<L>(v));
    if ((high | carry) == 0) {  // ASCII alone
      sum += kWidth - ones(ends);
      continue;
    }
    const std::uint64_t lead3 = L::bits(L::within(v, 0xE1, 0xEF) & ~L::equal(v, 0xED));
    const std::uint64_t lead2 = L::bits(L::within(v, 0xC2, 0xDF));
    const std::uint64_t continuation = L::bits(L::within(v, 0x80, 0xBF));
    if ((high & ~continuation & ~lead3 & ~lead2) != 0 ||
        continuation != (((lead2 | lead3) << 1 | lead3 << 2 | carry) & kBlock)) {
      break;
    }
    carry = (lead3 >> (kWidth - 1) & 1) * 3 | (lead3 >> (kWidth - 2) & 1) | lead2 >> (kWidth - 1);

    sum += kWidth - ones(high | ends);
    if ((lead3 | lead2) != 0) {
      const three_byte_classes classes = classify<L>(v, L::load(p + i + 1), L::load(p + i + 2));
      const std::uint64_t known = lead3 & classes.known;
      sum += ones(known) + ones(lead3 & classes.wide);
      for (std::uint64_t rest = (lead3 & ~known) | lead2; rest != 0; rest &= rest - 1) {
        sum += sequence_weight(p + i + first_one(rest));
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

// Bytes 81..9F and E0..FC, which lead a two-byte code where a character starts.
template <class L>
std::uint64_t sjis_lead_values(typename L::vec v) {
  return L::bits(L::within(v, 0x81, 0x9F) | L::within(v, 0xE0, 0xFC));
}

template <class L>
std::uint64_t common_two_byte(typename L::vec v, typename L::vec t) {
  using vec = typename L::vec;
  const sjis_rows& rows = kSjisRows;
  const vec low = v & L::of(0x0F);
  const vec high = L::high_nibbles(v);
  const vec row = (L::lookup(L::table(rows.row_8x), low) & L::equal(high, 0x08)) |
                  (L::lookup(L::table(rows.row_9x), low) & L::equal(high, 0x09)) |
                  (L::lookup(L::table(rows.row_ex), low) & L::equal(high, 0x0E));
  vec allowed = L::of(0);
  for (int r = 0; r < 5; ++r) {
    const vec offset = L::sub(t, L::lookup(L::table(rows.first[r]), row));
    allowed = allowed | L::at_most(offset, L::lookup(L::table(rows.extra[r]), row));
  }
  return L::bits(allowed & ~L::is_zero(row));
}

template <class L>
std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  using vec = typename L::vec;
  std::uint64_t sum = 0;
  sjis_framing framing;
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; i + kWidth + 1 <= n; i += kWidth) {
    const vec v = L::load(p + i);
    const std::uint64_t high = L::bits(v);
    if ((high | framing.carry(i)) == 0) {  // ASCII alone, from a character boundary
      sum += kWidth - ones(L::bits(line_ends<L>(v)));
      framing.boundary = i + kWidth;
      continue;
    }
    const vec t = L::load(p + i + 1);
    const std::uint64_t lead_values = sjis_lead_values<L>(v);
    const std::uint64_t leads = framing.leads(i, lead_values, kBlock);
    const std::uint64_t singles = ~leads & ~((leads << 1) | framing.carry(i)) & kBlock;
    // Single bytes: ASCII, or half-width katakana A1..DF.
    const std::uint64_t single_ok = ~high | L::bits(L::within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 || (leads & ~common_two_byte<L>(v, t)) != 0) break;
    sum += ones(singles & ~L::bits(line_ends<L>(v))) + 2 * ones(leads);
    framing.move_past(i, lead_values, kBlock);
  }
  if (framing.carry(i) != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

template <class L>
cp932_values cp932_values_of(typename L::vec v) {
  using vec = typename L::vec;
  const cp932_classes& t = kCp932Classes;
  const vec nibble = L::of(0x0F);
  const vec classes = L::lookup(L::table(t.by_high), L::high_nibbles(v)) &
                      L::lookup(L::table(t.by_low), v & nibble);
  return {~L::bits(L::is_zero(classes & L::of(kLeadClasses))) & kBlock,
          ~L::bits(L::is_zero(classes & L::of(kSpecialClasses))) & kBlock};
}

// Four blocks a step, as the AVX2 scan takes two: a file is usually scanned to its end.
template <class L>
std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  sjis_framing framing;
  std::size_t i = 0;
  for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
    std::uint64_t leads = 0;
    std::uint64_t specials = 0;
    for (int k = 0; k < 4; ++k) {
      const cp932_values v = cp932_values_of<L>(L::load(p + i + k * kWidth));
      leads |= v.leads << k * kWidth;
      specials |= v.specials << k * kWidth;
    }
    const std::uint64_t special = framing.leads(i, leads, kFourBlocks) & specials;
    if (special != 0) return i + static_cast<std::size_t>(first_one(special));
    framing.move_past(i, leads, kFourBlocks);
  }
  for (; i + kWidth <= n; i += kWidth) {
    const cp932_values v = cp932_values_of<L>(L::load(p + i));
    const std::uint64_t special = framing.leads(i, v.leads, kBlock) & v.specials;
    if (special != 0) return i + static_cast<std::size_t>(first_one(special));
    framing.move_past(i, v.leads, kBlock);
  }
  return i - framing.carry(i);
}

template <class L>
std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  std::size_t count = 0;
  std::size_t i = 0;
  // Four blocks a step, and the first three offsets written whether or not they exist (count
  // stays below i, so there is room): a branch per line feed would mostly be mispredicted.
  for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
    std::uint64_t lf = 0;
    for (int k = 0; k < 4; ++k) {
      lf |= L::bits(L::equal(L::load(p + i + k * kWidth), '\n')) << k * kWidth;
    }
    const int found = ones(lf);
    std::uint32_t* const out = offsets + count;
    for (int k = 0; k < 3; ++k, lf &= lf - 1) {
      out[k] = static_cast<std::uint32_t>(i + first_one(lf | std::uint64_t{1} << 63));
    }
    for (int k = 3; lf != 0; ++k, lf &= lf - 1) {
      out[k] = static_cast<std::uint32_t>(i + first_one(lf));
    }
    count += static_cast<std::size_t>(found);
  }
  for (; i < n; ++i) {
    if (p[i] == '\n') offsets[count++] = static_cast<std::uint32_t>(i);
  }
  return count;
}

}  // namespace
}  // namespace habakazu::blocks16
