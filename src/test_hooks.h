// Ways into the core that only the tests, fuzzers and benchmarks take, to check a step on its own
// or against a simpler one. Each is defined in the file named beside it, next to what it checks;
// the entries never include this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks.h"
#include "byte_source.h"
#include "decoders.h"
#include "encodings.h"
#include "weighed_span.h"

namespace habakazu {

// blocks.cpp: every block code this processor can run, the fastest first and none last: the one
// list that tests, fuzzers and benchmarks loop over; the fastest; and which of them runs from now
// on (a code the processor lacks is taken as none).
std::vector<block_code> available_block_codes();
block_code fastest_block_code();
void use_block_code(block_code code);

// decoders.cpp: the decoding that weigh() does, keeping the code points instead of their weights.
std::optional<invalid_sequence> decode(decoder d, std::string_view bytes, std::u32string& text);

// detection.cpp: what detection learns from a file's bytes besides the detector's verdict, and
// the LF-ended pieces it hands the detector, each in one call, in order.
struct byte_findings {
  bool starts_with_signature = false;  // EF BB BF
  bool holds_cp932_only_code = false;  // as holds_cp932_only_code() says of the whole file
};
byte_findings read_pieces(const byte_source& source,
                          const std::function<void(std::string_view)>& piece);

// text_reading.cpp: the source weighed from its first byte to its end in `parts` parts, cut at
// equal shares of `size`. When any part rejects bytes, finds the source shorter than its share or
// cannot see where its first character starts, one pass over the whole source settles exactly
// what it holds.
struct file_weighing {
  std::uint64_t halfwidth = 0;  // of the characters before any rejected bytes
  std::optional<rejection> rejected;
  std::uint64_t bytes_read = 0;  // up to the rejected bytes, or to the end of the file
  unsigned parts = 1;            // how many parts were weighed at once and joined
};
file_weighing weigh_file(const byte_source& source, decoder d, std::uint64_t size, unsigned parts);

// text_measuring.cpp: the decoder that the source's first bytes suggest: utf-8-sig after a
// signature, utf-8 when they are valid UTF-8, Shift_JIS otherwise.
decoder guess_decoder(const byte_source& source);

}  // namespace habakazu
