// Display-width counts: how many half-width columns and full-width characters a text takes.
#pragma once

#include <cstdint>
#include <string_view>

namespace habakazu {

// 2 for East Asian Width F, W and A (Unicode 12.1.0), 1 for H, Na and N, and 0 for CR and LF,
// which are never counted. Code points above U+10FFFF weigh 1.
int width_weight(char32_t code_point);

// Sum of width_weight over the text.
std::uint64_t len_halfwidth(std::u32string_view text);

// len_halfwidth halved, rounded up.
std::uint64_t len_fullwidth(std::u32string_view text);

}  // namespace habakazu
