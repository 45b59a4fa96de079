// The block loops, written once against a lanes type that each instruction set's file supplies
// (avx2_lanes.h, neon_lanes.h, simd128_lanes.h), whose file makes its table of kernels.h from
// them (kernels_on). See blocks.h for what each promises.
//
// A lanes type L has kWidth, the bytes of a block (16 or 32), and functions over its vectors
// L::vec: load (unaligned), of (a byte repeated), table (a table of blocks.h's rows, 32 aligned
// bytes whose halves are the same), lookup (table bytes by indices 0..15), high_nibbles, sub, the
// byte tests equal, within (unsigned range), at_most (unsigned, per lane), positive (signed),
// continuation (80..BF) and is_zero, giving 00 or FF per lane; bits, the top bit of each lane as
// bit k of an integer; and in_memory, which hands a table's address through unseen, so that the
// compiler loads the table rather than rebuilding it where that would cost more. &, | and ~ work
// on vectors. The loops call them on an L object: AVX2's lanes hold their constants.
//
// The blocks follow each other at a fixed stride, so that loading one never waits for the verdict
// on the one before: a sequence that runs past a block's end is weighed with that block and its
// tail checked by the next. If the blocks stop with such a sequence open, they give it back,
// unweighed, to the caller's loop.
#pragma once

#include <cstddef>
#include <cstdint>

#include "blocks.h"
#include "kernels.h"
#include "sjis_framing.h"
#include "sjis_rows.h"
#include "utf8_rows.h"

namespace habakazu::block_loops {
namespace {

// A block's bits, and the bits of the 64 bytes that the scans take a step.
template <class L>
constexpr std::uint64_t kBlock = (std::uint64_t{1} << L::kWidth) - 1;
constexpr std::uint64_t kStep = ~std::uint64_t{0};
template <class L>
constexpr int kBlocksAStep = 64 / L::kWidth;

// Builtins rather than <bit>: nothing here may be a function that other files share, since this
// file may be compiled for an instruction set that the processor lacks (blocks.cpp decides).
inline int ones(std::uint64_t x) { return __builtin_popcountll(x); }
inline int first_one(std::uint64_t x) { return __builtin_ctzll(x); }

template <class L>
typename L::vec line_ends(const L& l, typename L::vec v) {
  return l.equal(v, '\n') | l.equal(v, '\r');
}

template <class L>
three_byte_classes classify(const L& l, typename L::vec v, typename L::vec b1, typename L::vec b2) {
  using vec = typename L::vec;
  const three_byte_tables& t = l.in_memory(kThreeByte);
  const vec nibble = l.of(0x0F);
  const vec lead = v & nibble;
  const vec high = l.high_nibbles(b1);
  const vec low = b1 & nibble;
  const vec row = l.lookup(l.table(t.class_lead), lead) & l.lookup(l.table(t.class_high), high) &
                  l.lookup(l.table(t.class_low), low);
  const vec rule = l.lookup(l.table(t.rule_lead), lead) & l.lookup(l.table(t.rule_high), high) &
                   l.lookup(l.table(t.rule_low), low);
  // The column from the third byte's low bits alone, as the code point takes it: a sequence open
  // at the blocks' end is given back by its code point, whatever its third byte turns out to be.
  const vec column = b2 & l.of(0x3F);
  const vec offset = l.sub(column, l.lookup(l.table(t.first), rule));
  const vec other = l.at_most(offset, l.lookup(l.table(t.extra), rule));
  const std::uint64_t narrow_row = l.bits(row);
  const std::uint64_t wide_row = l.bits(l.positive(row));
  const std::uint64_t known = narrow_row | wide_row;
  return {known, known & (wide_row ^ l.bits(other))};
}

// A block of UTF-8 as the block loops take it: its bytes that lead two- and three-byte sequences
// (E0 and ED, whose second bytes are restricted, and four-byte sequences are left to the byte
// loops) and that continue one; whether they fit together, with the continuations that the block
// before expects (`carry`); and those that its last sequence expects of the next block.
struct utf8_block {
  std::uint64_t lead2, lead3, continuation;
  bool valid;
  std::uint64_t carry;
};

template <class L>
utf8_block utf8_block_of(const L& l, typename L::vec v, std::uint64_t high, std::uint64_t carry) {
  constexpr int w = L::kWidth;
  const std::uint64_t lead3 = l.bits(l.within(v, 0xE1, 0xEF) & ~l.equal(v, 0xED));
  const std::uint64_t lead2 = l.bits(l.within(v, 0xC2, 0xDF));
  const std::uint64_t continuation = l.bits(l.continuation(v));
  const bool valid = (high & ~continuation & ~lead3 & ~lead2) == 0 &&
                     continuation == (((lead2 | lead3) << 1 | lead3 << 2 | carry) & kBlock<L>);
  return {lead2, lead3, continuation, valid,
          (lead3 >> (w - 1) & 1) * 3 | (lead3 >> (w - 2) & 1) | lead2 >> (w - 1)};
}

// How far back from i the sequence starts that the carry says is open there: one byte (a lead
// byte there, not a continuation) or two.
inline std::size_t open_sequence_back(const unsigned char* p, std::size_t i, std::uint64_t carry) {
  return carry == 3 || p[i - 1] >= 0xC0 ? 1 : 2;
}

template <class L>
std::size_t weigh_utf8(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  using vec = typename L::vec;
  constexpr int w = L::kWidth;
  const L l;
  std::uint64_t sum = 0;
  std::uint64_t carry = 0;  // continuation bytes that a sequence of the last block expects here
  std::size_t i = 0;
  // Each block also reads the two bytes after it, the rest of a sequence that starts at its end.
  for (; i + w + 2 <= n; i += w) {
    const vec v = l.load(p + i);
    const std::uint64_t high = l.bits(v);
    const std::uint64_t ends = l.bits(line_ends(l, v));
    if ((high | carry) == 0) {  // ASCII alone
      sum += w - ones(ends);
      continue;
    }
    const utf8_block block = utf8_block_of(l, v, high, carry);
    if (!block.valid) break;
    carry = block.carry;
    const std::uint64_t lead3 = block.lead3;
    const std::uint64_t lead2 = block.lead2;

    sum += w - ones(high | ends);
    if ((lead3 | lead2) != 0) {
      const three_byte_classes classes = classify(l, v, l.load(p + i + 1), l.load(p + i + 2));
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
    i -= open_sequence_back(p, i, carry);
    sum -= sequence_weight(p + i);
  }
  halfwidth += sum;
  return i;
}

// The three-byte characters that a writer's text is mostly made of, all of which weigh 2 and only
// take cells: kana (U+3041..U+30FF, but for U+3097..U+309A: two code points unassigned, which weigh
// 1, and the combining marks) and the CJK ideographs U+4000..U+9FFF (but for the hexagrams
// U+4DC0..U+4DFF). Tested by ranges, cheaper in WebAssembly than classify's lookups; the measures
// look up the rest one by one.
template <class L>
typename L::vec plain_wide(const L& l, typename L::vec v, typename L::vec b1, typename L::vec b2) {
  const auto kana = l.equal(v, 0xE3) & l.within(b1, 0x81, 0x83) &
                    ~(l.equal(b1, 0x81) & l.equal(b2, 0x80)) &
                    ~(l.equal(b1, 0x82) & l.within(b2, 0x97, 0x9A));
  const auto ideographs = l.within(v, 0xE4, 0xE9) & ~(l.equal(v, 0xE4) & l.equal(b1, 0xB7));
  return kana | ideographs;
}

// The blocks weigh_utf8 takes, marked 64 bytes a step for the writers' measures (blocks.h).
template <class L>
marked_steps mark_utf8(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps) {
  using vec = typename L::vec;
  constexpr int w = L::kWidth;
  const L l;
  std::uint64_t carry = 0;  // as in weigh_utf8
  std::size_t steps = 0;
  std::size_t i = 0;
  for (; steps < max_steps && i + 64 + 2 <= n; i += 64) {
    text_marks m{0, 0, 0, 0};
    std::uint64_t step_carry = carry;
    bool valid = true;
    for (int k = 0; k < kBlocksAStep<L> && valid; ++k) {
      const unsigned char* b = p + i + static_cast<std::size_t>(k * w);
      const vec v = l.load(b);
      const utf8_block block = utf8_block_of(l, v, l.bits(v), step_carry);
      valid = block.valid;
      step_carry = block.carry;
      std::uint64_t wide = 0;
      if (block.lead3 != 0) wide = l.bits(plain_wide(l, v, l.load(b + 1), l.load(b + 2)));
      m.starts |= (~block.continuation & kBlock<L>) << k * w;
      m.narrow |= l.bits(l.within(v, 0x21, 0x7E)) << k * w;
      m.wide |= wide << k * w;
      m.spaces |= l.bits(l.equal(v, ' ')) << k * w;
    }
    if (!valid) break;
    marks[steps++] = m;
    carry = step_carry;
  }
  // The character open at the last step's end is taken when its last bytes are continuations.
  if (carry != 0) {
    const std::size_t back = open_sequence_back(p, i, carry);
    const std::size_t tail = carry == 3 ? 2 : 1;
    bool complete = true;
    for (std::size_t k = 0; k < tail; ++k) complete = complete && (p[i + k] & 0xC0) == 0x80;
    if (complete) return {steps, i + tail};
    const std::uint64_t keep = ~(std::uint64_t{1} << (64 - back));
    text_marks& last = marks[steps - 1];
    last.starts &= keep;
    last.narrow &= keep;
    last.wide &= keep;
    last.spaces &= keep;
    return {steps, i - back};
  }
  return {steps, i};
}

// Bytes 81..9F and E0..FC, which lead a two-byte code where a character starts.
template <class L>
std::uint64_t sjis_lead_values(const L& l, typename L::vec v) {
  return l.bits(l.within(v, 0x81, 0x9F) | l.within(v, 0xE0, 0xFC));
}

template <class L>
std::uint64_t common_two_byte(const L& l, typename L::vec v, typename L::vec t) {
  using vec = typename L::vec;
  const sjis_rows& rows = l.in_memory(kSjisRows);
  const vec low = v & l.of(0x0F);
  const vec high = l.high_nibbles(v);
  const vec row = (l.lookup(l.table(rows.row_8x), low) & l.equal(high, 0x08)) |
                  (l.lookup(l.table(rows.row_9x), low) & l.equal(high, 0x09)) |
                  (l.lookup(l.table(rows.row_ex), low) & l.equal(high, 0x0E));
  vec allowed = l.of(0);
  for (int r = 0; r < kTrailRanges; ++r) {
    const vec offset = l.sub(t, l.lookup(l.table(rows.first[r]), row));
    allowed = allowed | l.at_most(offset, l.lookup(l.table(rows.extra[r]), row));
  }
  return l.bits(allowed & ~l.is_zero(row));
}

template <class L>
std::size_t weigh_sjis(const unsigned char* p, std::size_t n, std::uint64_t& halfwidth) {
  using vec = typename L::vec;
  constexpr int w = L::kWidth;
  const L l;
  std::uint64_t sum = 0;
  sjis_framing framing;
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; i + w + 1 <= n; i += w) {
    const vec v = l.load(p + i);
    const std::uint64_t high = l.bits(v);
    if ((high | framing.carry(i)) == 0) {  // ASCII alone, from a character boundary
      sum += w - ones(l.bits(line_ends(l, v)));
      framing.boundary = i + w;
      continue;
    }
    const vec t = l.load(p + i + 1);
    const std::uint64_t lead_values = sjis_lead_values(l, v);
    const std::uint64_t leads = framing.leads(i, lead_values, kBlock<L>);
    const std::uint64_t singles = ~leads & ~((leads << 1) | framing.carry(i)) & kBlock<L>;
    // Single bytes: ASCII, or half-width katakana A1..DF.
    const std::uint64_t single_ok = ~high | l.bits(l.within(v, 0xA1, 0xDF));
    if ((singles & ~single_ok) != 0 || (leads & ~common_two_byte(l, v, t)) != 0) break;
    sum += ones(singles & ~l.bits(line_ends(l, v))) + 2 * ones(leads);
    framing.move_past(i, lead_values, kBlock<L>);
  }
  if (framing.carry(i) != 0) {  // give back the code that starts at the last block's end
    i -= 1;
    sum -= 2;
  }
  halfwidth += sum;
  return i;
}

// The codes of row 81 that the measures must look at (sjis_rows.h): lead 81, trail t.
template <class L>
typename L::vec row_81_unplain_codes(const L& l, typename L::vec v, typename L::vec t) {
  const row_81_unplain& u = l.in_memory(kRow81Unplain);
  const auto groups =
      l.lookup(l.table(u.by_high), l.high_nibbles(t)) & l.lookup(l.table(u.by_low), t & l.of(0x0F));
  return l.equal(v, 0x81) & ~l.is_zero(groups);
}

// The blocks weigh_sjis takes, marked 64 bytes a step for the writers' measures (blocks.h).
template <class L>
marked_steps mark_sjis(const unsigned char* p, std::size_t n, text_marks* marks,
                       std::size_t max_steps) {
  using vec = typename L::vec;
  constexpr int w = L::kWidth;
  const L l;
  sjis_framing framing;
  std::size_t steps = 0;
  std::size_t i = 0;
  // Each block also reads the byte after it, the trail of a code that starts at its end.
  for (; steps < max_steps && i + 64 + 1 <= n; i += 64) {
    std::uint64_t lead_values = 0;
    std::uint64_t unplain = 0;
    std::uint64_t single_ok = 0;
    std::uint64_t narrow = 0;
    std::uint64_t common = 0;
    std::uint64_t spaces = 0;
    for (int k = 0; k < kBlocksAStep<L>; ++k) {
      const unsigned char* b = p + i + static_cast<std::size_t>(k * w);
      const vec v = l.load(b);
      const vec t = l.load(b + 1);
      const vec half_width_kana = l.within(v, 0xA1, 0xDF);
      // But for the sound marks ﾞﾟ (DE, DF), which go on with the kana before them.
      const std::uint64_t printable = l.bits(l.within(v, 0x21, 0x7E) | l.within(v, 0xA1, 0xDD));
      lead_values |= sjis_lead_values(l, v) << k * w;
      unplain |= l.bits(row_81_unplain_codes(l, v, t)) << k * w;
      single_ok |= ((~l.bits(v) & kBlock<L>) | l.bits(half_width_kana)) << k * w;
      narrow |= printable << k * w;
      common |= common_two_byte(l, v, t) << k * w;
      spaces |= l.bits(l.equal(v, ' ')) << k * w;
    }
    const std::uint64_t leads = framing.leads(i, lead_values, kStep);
    const std::uint64_t singles = ~leads & ~((leads << 1) | framing.carry(i));
    if ((singles & ~single_ok) != 0 || (leads & ~common) != 0) break;
    marks[steps++] = {singles | leads, singles & narrow, leads & ~unplain, singles & spaces};
    framing.move_past(i, lead_values, kStep);
  }
  return {steps, i + static_cast<std::size_t>(framing.carry(i))};
}

template <class L>
cp932_values cp932_values_of(const L& l, typename L::vec v) {
  using vec = typename L::vec;
  const cp932_classes& t = l.in_memory(kCp932Classes);
  const vec nibble = l.of(0x0F);
  const vec classes =
      l.lookup(l.table(t.by_high), l.high_nibbles(v)) & l.lookup(l.table(t.by_low), v & nibble);
  return {~l.bits(l.is_zero(classes & l.of(kLeadClasses))) & kBlock<L>,
          ~l.bits(l.is_zero(classes & l.of(kSpecialClasses))) & kBlock<L>};
}

// 64 bytes a step: a file is usually scanned to its end.
template <class L>
std::size_t skip_plain_sjis(const unsigned char* p, std::size_t n) {
  constexpr std::size_t w = L::kWidth;
  const L l;
  sjis_framing framing;
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    std::uint64_t leads = 0;
    std::uint64_t specials = 0;
    for (int k = 0; k < kBlocksAStep<L>; ++k) {
      const cp932_values v = cp932_values_of(l, l.load(p + i + k * w));
      leads |= v.leads << k * w;
      specials |= v.specials << k * w;
    }
    const std::uint64_t special = framing.leads(i, leads, kStep) & specials;
    if (special != 0) return i + static_cast<std::size_t>(first_one(special));
    framing.move_past(i, leads, kStep);
  }
  for (; i + w <= n; i += w) {
    const cp932_values v = cp932_values_of(l, l.load(p + i));
    const std::uint64_t special = framing.leads(i, v.leads, kBlock<L>) & v.specials;
    if (special != 0) return i + static_cast<std::size_t>(first_one(special));
    framing.move_past(i, v.leads, kBlock<L>);
  }
  return i - framing.carry(i);
}

template <class L>
std::size_t find_line_feeds(const unsigned char* p, std::size_t n, std::uint32_t* offsets) {
  constexpr std::size_t w = L::kWidth;
  const L l;
  std::size_t count = 0;
  std::size_t i = 0;
  // 64 bytes a step, and the first three offsets written whether or not they exist (count stays
  // below i, so there is room): a branch per line feed would mostly be mispredicted, and a longer
  // chain of writes costs more than the rare step with more line feeds.
  for (; i + 64 <= n; i += 64) {
    std::uint64_t lf = 0;
    for (int k = 0; k < kBlocksAStep<L>; ++k) {
      lf |= l.bits(l.equal(l.load(p + i + k * w), '\n')) << k * w;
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

// The kernels of lanes L: what its instruction set's file defines its table with (kernels.h).
template <class L>
constexpr kernels kernels_on() {
  return {weigh_utf8<L>, mark_utf8<L>,       weigh_sjis<L>,
          mark_sjis<L>,  skip_plain_sjis<L>, find_line_feeds<L>};
}

}  // namespace
}  // namespace habakazu::block_loops
