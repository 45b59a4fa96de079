// What the writers' measures know of a code point besides its width, from Unicode 12.1.0: its
// Grapheme_Cluster_Break (Extended_Pictographic as a value of its own), which says where the
// characters a reader sees begin (grapheme_clusters.h), and whether it is a format character (Cf)
// or a space separator (Zs), which alone in such a character count as no character or as a space.
#pragma once

namespace habakazu {

// The order of gen_cluster_table.py; other is 0.
enum class cluster_break : unsigned char {
  other,
  cr,
  lf,
  control,
  extend,
  zwj,
  regional_indicator,
  prepend,
  spacing_mark,
  l,
  v,
  t,
  lv,
  lvt,
  extended_pictographic,
};

inline constexpr unsigned kClusterBreakBits = 15;  // of an entry: its cluster_break
inline constexpr unsigned kFormatCharacter = 16;   // General_Category Cf
inline constexpr unsigned kSpaceSeparator = 32;    // General_Category Zs

// The generated two-stage table behind cluster_entry: the block of each run of 256 code points, and
// one entry a code point within a block.
extern const unsigned char kClusterBlockOf[0x110000 >> 8];
extern const unsigned char kClusterBlocks[][256];

// The code point's cluster_break | kFormatCharacter | kSpaceSeparator; 0 above U+10FFFF.
inline unsigned cluster_entry(char32_t code_point) {
  if (code_point > 0x10FFFF) return 0;
  return kClusterBlocks[kClusterBlockOf[code_point >> 8]][code_point & 0xFF];
}

inline cluster_break cluster_break_of(char32_t code_point) {
  return static_cast<cluster_break>(cluster_entry(code_point) & kClusterBreakBits);
}

}  // namespace habakazu
