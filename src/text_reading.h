// read_text: a file weighed with the decoder its label names, read as a stream through buffers
// of fixed size, in parts on several processors when it is long. Memory does not grow with the
// file. Used by the entry; weigh_file is for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "byte_source.h"
#include "decoded_text.h"
#include "weighing_stream.h"

namespace habakazu {

// The source decoded with the decoder that the label names, as far as it can be read. Throws
// load_error when the label has no decoder, the source cannot be read, is smaller at the end of
// reading than it was at open, or holds bytes the decoder rejects.
decoded_text read_text(const byte_source& source, const std::optional<std::string>& label);
// The same for the file at the path, opened only once the label is known to have a decoder
// (POSIX builds; by_path.cpp).
decoded_text read_text(const std::string& file_path, const std::optional<std::string>& label);

// The decoder the label names; throws load_error, naming the path, when there is none.
decoder measurable_decoder(const std::string& path, const std::optional<std::string>& label);

struct file_weighing {
  std::uint64_t halfwidth = 0;  // of the characters before any rejected bytes
  std::optional<rejection> rejected;
  std::uint64_t bytes_read = 0;  // up to the rejected bytes, or to the end of the file
  unsigned parts = 1;            // how many parts were weighed at once and summed
};

// Weighs the source from its first byte to its end in `parts` parts, cut near equal shares of
// `size` where valid text has a character boundary. When any part rejects bytes or finds the
// source shorter than its share, one pass over the whole source settles exactly what it holds.
file_weighing weigh_file(const byte_source& source, decoder d, std::uint64_t size, unsigned parts);

}  // namespace habakazu
