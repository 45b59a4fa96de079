/*
 * Weighs text by running the decoding loops with a sink that adds up character widths, finds
 * places where text can be cut, and compares the Shift_JIS and code page 932 tables. Each weigh()
 * call builds its own sink, so no sum carries over from one call to the next.
 */
#include "decoders.h"

#include "blocks.h"
#include "decoder_loops.h"
#include "test_hooks.h"
#include "width_count.h"

namespace habakazu {
namespace {
#include "sjis_tables.inc"
}  // namespace

namespace decoder_loops {

static_assert(kNotSingle == habakazu::kNotSingle && kTrailFirst == habakazu::kTrailFirst);
constexpr sjis_tables kShiftJis{kShiftJisSingle, kShiftJisRowOfLead, kShiftJisTwoByte};
constexpr sjis_tables kCp932{kCp932Single, kCp932RowOfLead, kCp932TwoByte};

}  // namespace decoder_loops

namespace {

struct weigh_characters {
  static constexpr bool by_blocks = true;  // whole blocks of common text go through block_weigh
  std::uint64_t halfwidth = 0;
  // Line ends weigh nothing: the three bytes of "a\r\n" add 1.
  void ascii(const unsigned char* p, std::size_t n) {
    std::size_t line_ends = 0;
    for (std::size_t i = 0; i < n; ++i) line_ends += (p[i] == '\n') | (p[i] == '\r');
    halfwidth += n - line_ends;
  }
  void character(char32_t c) { halfwidth += width_weight(c); }
  std::size_t utf8_blocks(const unsigned char* p, std::size_t n) {
    return weigh_utf8_blocks(p, n, halfwidth);
  }
  std::size_t sjis_blocks(const unsigned char* p, std::size_t n) {
    return weigh_sjis_blocks(p, n, halfwidth);
  }
};

}  // namespace

std::optional<std::size_t> first_sure_boundary(decoder d, const unsigned char* p, std::size_t n) {
  const bool utf8 = d == decoder::utf8 || d == decoder::utf8_sig;
  for (std::size_t i = 0; i < n; ++i) {
    // Continuation bytes are 10xxxxxx: in 81 82 41 the first two are passed over and the result is
    // 2.
    if (utf8 && (p[i] & 0xC0) != 0x80) return i;
    // In 83 41 the 41 ends a character whether it stands alone or follows 83, so the result is 2.
    // It can equal n, with nothing left after the cut.
    if (!utf8 && !is_sjis_lead_value(p[i])) return i + 1;
  }
  return std::nullopt;
}

char32_t common_sjis_code_point(unsigned char lead, unsigned char trail) {
  return decoder_loops::two_byte_code(decoder_loops::kShiftJis, lead, trail);
}

bool defined_by_cp932_only(unsigned char lead, unsigned char next) {
  using decoder_loops::two_byte_code;
  // A zero from two_byte_code counts as an undefined code.
  return two_byte_code(decoder_loops::kCp932, lead, next) != 0 &&
         two_byte_code(decoder_loops::kShiftJis, lead, next) == 0;
}

std::optional<invalid_sequence> weigh(decoder d, std::string_view bytes, std::uint64_t& halfwidth) {
  weigh_characters sink;
  const auto invalid = decoder_loops::decode_with(d, bytes, sink);
  halfwidth = sink.halfwidth;
  return invalid;
}

}  // namespace habakazu
