// read_text: a file weighed with the decoder its label names, read through buffers of fixed size,
// in parts on several processors when it is long. Memory does not grow with the file. Used by
// measure_text when the weighing done during detection cannot serve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_source.h"
#include "encodings.h"
#include "text_weight.h"
#include "weighed_span.h"

namespace habakazu {

// The source weighed with the decoder, as far as it can be read. Throws load_error when the
// source cannot be read, is smaller at the end of reading than it was at open, or holds bytes the
// decoder rejects.
text_weight read_text(const byte_source& source, decoder d);

// A whole source weighed: what weigh_file (test_hooks.h) gives and read_text acts on.
struct file_weighing {
  std::uint64_t halfwidth = 0;  // of the characters before any rejected bytes
  std::optional<rejection> rejected;
  std::uint64_t bytes_read = 0;  // up to the rejected bytes, or to the end of the file
  unsigned parts = 1;            // how many parts were weighed at once and joined
};

}  // namespace habakazu
