// Ways into the core that only the tests, fuzzers and benchmarks take, to check a step on its own
// or against a simpler one. Each is defined in the file named beside it, next to what it checks;
// the blocks' own are in block_codes.h. The entries never include this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "block_codes.h"
#include "blocks.h"
#include "byte_source.h"
#include "decoders.h"
#include "detection.h"
#include "encodings.h"
#include "text_reading.h"
#include "text_weight.h"
#include "weighed_span.h"

namespace habakazu {

// test_hooks.cpp, apart so that the programs link none of them: the decoding that weigh() does,
// keeping the code points instead of their weights; the code page 932 scan over these bytes
// alone; read_text with the decoder that the label names, which also throws load_error when there
// is none; the counts of code points one at a time, to check the weighing against.
std::optional<invalid_sequence> decode(decoder d, std::string_view bytes, std::u32string& text);
bool holds_cp932_only_code(std::string_view bytes);
text_weight read_text(const byte_source& source, const std::optional<std::string>& label);
std::uint64_t len_halfwidth(std::u32string_view text);
std::uint64_t len_fullwidth(std::u32string_view text);

// detection.cpp: the label and decoder for a detector verdict, given what the file starts with
// and whether it holds a two-byte code that code page 932 defines and Shift_JIS does not.
detection_result judged(std::string_view verdict, const byte_findings& findings);

// detection.cpp: what detection learns from a file's bytes besides the detector's verdict, and
// the LF-ended pieces it hands the detector, each in one call, in order.
byte_findings read_pieces(const byte_source& source,
                          const std::function<void(std::string_view)>& piece);

// text_reading.cpp: the source weighed from its first byte to its end in `parts` parts, cut at
// equal shares of `size`. When any part rejects bytes, finds the source shorter than its share or
// cannot see where its first character starts, one pass over the whole source settles exactly
// what it holds.
file_weighing weigh_file(const byte_source& source, decoder d, std::uint64_t size, unsigned parts);

}  // namespace habakazu
