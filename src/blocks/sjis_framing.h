// Where Shift_JIS characters start within a block, and from one block to the next, from the lead
// byte values alone: what every block code's Shift_JIS loops frame their blocks with. Bit k of a
// mask stands for byte k of the block (or of the run of blocks looked at together, `span`).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace habakazu {
namespace {

// From a character boundary, which lead bytes lead: every other byte of a run of lead bytes,
// starting with the first. Adding a run's first bit clears the runs that start at even positions.
// `span` has a bit for each byte looked at: a block's, or two blocks' at once.
inline std::uint64_t leading_bytes(std::uint64_t lead_bytes, std::uint64_t span) {
  constexpr std::uint64_t kEven = 0x5555555555555555u;
  const std::uint64_t run_starts = lead_bytes & ~(lead_bytes << 1);
  const std::uint64_t odd_runs = (lead_bytes + (run_starts & kEven)) & lead_bytes;
  const std::uint64_t even_runs = lead_bytes & ~odd_runs;
  return ((even_runs & kEven) | (odd_runs & ~kEven)) & span;
}

// Where Shift_JIS characters start, from block to block. A character starts just after every
// byte that cannot lead (a character alone, or the trail of one), so the framing of a block follows
// from the last such byte before it: the blocks need not wait for each other's framing.
struct sjis_framing {
  std::size_t boundary = 0;  // a character starts here, and every byte from here on leads

  // 1 when the byte at i is the trail of a code that starts before it.
  std::uint64_t carry(std::size_t i) const { return (i - boundary) & 1; }
  // The bytes of the block (or span of blocks) at i that lead a two-byte code.
  std::uint64_t leads(std::size_t i, std::uint64_t lead_values, std::uint64_t span) const {
    return leading_bytes(lead_values & ~carry(i), span);
  }
  void move_past(std::size_t i, std::uint64_t lead_values, std::uint64_t span) {
    const std::uint64_t ends = ~lead_values & span;
    if (ends != 0) boundary = i + 64 - static_cast<std::size_t>(std::countl_zero(ends));
  }
};

}  // namespace
}  // namespace habakazu
