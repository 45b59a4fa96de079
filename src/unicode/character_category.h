// Which characters are marks or format controls: General_Category Mn, Me and Cf of Unicode 12.1.0
// (combining and enclosing marks, variation selectors, joiners). Each is part of the character
// before it, so the writers' measures count it as no character and give it no cell.
#pragma once

namespace habakazu {

// The generated two-stage table behind is_mark_or_format: the block of each run of 256 code
// points, and one bit a code point within a block.
extern const unsigned char kMarkOrFormatBlockOf[0x110000 >> 8];
extern const unsigned char kMarkOrFormatBlocks[][32];

// Whether the code point's General_Category is Mn, Me or Cf. Code points above U+10FFFF are not.
inline bool is_mark_or_format(char32_t code_point) {
  if (code_point > 0x10FFFF) return false;
  const unsigned char* block = kMarkOrFormatBlocks[kMarkOrFormatBlockOf[code_point >> 8]];
  return (block[(code_point & 0xFF) >> 3] >> (code_point & 7)) & 1;
}

}  // namespace habakazu
