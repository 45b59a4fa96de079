/*
 * Converts between UTF-16 and UTF-8 one code point at a time, with append_utf8 writing the bytes
 * for one direction. Lone surrogates pass through both ways as three-byte forms, while other
 * malformed UTF-8 is replaced, so neither conversion reports failure.
 */
#include "wide_text.h"

#include <cstdint>

namespace habakazu {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_from_utf16(std::u16string_view utf16) {
  std::string out;
  // Enough for any input: a unit alone gives at most three bytes, a surrogate pair four for its
  // two.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A half without its partner stays
    // as it is.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    }
    append_utf8(out, c);
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(utf8[at]); };
  const auto trail = [&](std::size_t at) { return at < utf8.size() && (byte(at) & 0xC0) == 0x80; };
  for (std::size_t i = 0; i < utf8.size();) {
    const std::uint8_t lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest value this length may hold; E0 80 80 decodes to 0, below 0x800, so it is
    // refused as overlong.
    char32_t least = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, least = 0x10000;
    }
    bool valid = length > 0;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = trail(i + k);
      if (valid) c = c << 6 | (byte(i + k) & 0x3F);
    }
    if (!valid || c < least || c > 0x10FFFF) {
      out += u'\uFFFD';
      // One byte only, so that a character after a broken sequence survives: E3 41 gives U+FFFD,
      // then A.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);  // a surrogate too: it came from a lone one
    }
    i += length;
  }
  return out;
}

}  // namespace habakazu
