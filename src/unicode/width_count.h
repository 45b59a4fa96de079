// Display-width counts: how many half-width columns and full-width characters a text takes.
// Used by the entry for the report, and by the decoders, which weigh as they decode.
#pragma once

#include <cstdint>
#include <string_view>

#include "text_weight.h"

namespace habakazu {

// The version of the Unicode Character Database whose East Asian Width the table holds.
extern const char kUnicodeVersion[];

// The generated two-stage table behind width_weight: the block of each run of 256 code points, and
// the weight of each code point within a block.
extern const unsigned char kWidthBlockOf[0x110000 >> 8];
extern const unsigned char kWidthBlocks[][256];

// 2 for East Asian Width F, W and A (of kUnicodeVersion), 1 for H, Na and N, and 0 for CR and LF,
// which are never counted. Code points above U+10FFFF weigh 1.
inline int width_weight(char32_t code_point) {
  if (code_point > 0x10FFFF) return 1;
  return kWidthBlocks[kWidthBlockOf[code_point >> 8]][code_point & 0xFF];
}

// Sum of width_weight over the text.
std::uint64_t len_halfwidth(const text_weight& text);

// len_halfwidth halved, rounded up: two half-width characters take the room of one full-width.
std::uint64_t len_fullwidth(const text_weight& text);
std::uint64_t fullwidth_of(std::uint64_t halfwidth);

}  // namespace habakazu
