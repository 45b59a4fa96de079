// measure_text: detection and decoding from one read of the file. While detection reads, the
// bytes are weighed too, with the decoder that the file's first bytes suggest; when the label
// names that decoder and every byte was valid, that weight is the answer, and otherwise
// read_text reads the file again. Used by the entries (console and page).
#pragma once

#include <string>

#include "byte_source.h"
#include "decoded_text.h"

namespace habakazu {

struct measured_text {
  std::string label;  // one of the four labels
  decoded_text text;
};

// What check_encoding and then read_text with its label give, or throw, for the source.
measured_text measure_text(const byte_source& source);
// The same for the file at the path (POSIX builds; by_path.cpp).
measured_text measure_text(const std::string& file_path);

// The decoder that the source's first bytes suggest: utf-8-sig after a signature, utf-8 when
// they are valid UTF-8, Shift_JIS otherwise. For tests.
decoder guess_decoder(const byte_source& source);

}  // namespace habakazu
