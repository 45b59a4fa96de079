/*
 * Reports the weight summed during decoding as half-width and full-width counts, and holds the
 * width table.
 */
#include "width_count.h"

namespace habakazu {

#include "width_table.inc"

static_assert(kWidthBlockBits == 8, "width_weight splits code points at bit 8");

// An odd half takes a whole cell: 5 gives 3.
std::uint64_t fullwidth_of(std::uint64_t halfwidth) { return (halfwidth + 1) / 2; }

std::uint64_t len_halfwidth(const text_weight& text) { return text.halfwidth; }

std::uint64_t len_fullwidth(const text_weight& text) { return fullwidth_of(text.halfwidth); }

}  // namespace habakazu
