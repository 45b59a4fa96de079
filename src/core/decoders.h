// The strict decoders of the four encodings, which weigh the characters as they decode them: the
// sum of the weights is all the counts need. Used by weighed spans, the code page 932 scan,
// detection's label rule, and the writers' measures (decode_measuring.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encodings.h"

namespace habakazu {

// Where decoding stopped: the offset of the first byte of the rejected sequence and how many bytes
// it spans: the longest start of a valid sequence found there, at least one byte.
struct invalid_sequence {
  std::size_t offset;
  std::size_t length;
};

// Decodes the bytes, summing the weights of the characters; returns the first sequence the decoder
// rejects, if any. On a rejection, halfwidth is the sum of the characters before it.
std::optional<invalid_sequence> weigh(decoder d, std::string_view bytes, std::uint64_t& halfwidth);

// Bytes 81..9F and E0..FC, which lead a two-byte code wherever a Shift_JIS or code page 932
// character starts; every other byte is a character alone or the trail of one.
inline bool is_sjis_lead_value(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Where a character starts in p[0, n) whatever came before it, in valid text: at the first byte
// that is no UTF-8 continuation, or after the first byte that cannot lead a Shift_JIS or code
// page 932 code (a character alone or a trail byte: either way one ends there). Nothing when n
// bytes hold no such byte. Lets text be cut, weighed and scanned in parts.
std::optional<std::size_t> first_sure_boundary(decoder d, const unsigned char* p, std::size_t n);

// The code point of a two-byte code that Shift_JIS and code page 932 define alike.
char32_t common_sjis_code_point(unsigned char lead, unsigned char trail);

// Whether a lead byte and the byte after it are a code that code page 932 defines and Shift_JIS
// does not.
bool defined_by_cp932_only(unsigned char lead, unsigned char next);

}  // namespace habakazu
